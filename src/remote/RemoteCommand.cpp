/*
 * Turns the JSON bodies of remote requests into checked values and carries nothing out itself.
 * decode() checks the object, the action, the lane and then the value, and the first failure ends
 * it through refuse(). Whether an index exists in the lane's list, or still matches the text sent
 * with it, is not checked here and is left to the caller.
 */
#include "RemoteCommand.h"

#include "run/LaneRunEngine.h"

#include <cmath>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vornella::remote {

namespace {

// An empty body is a parse error, and a valid document whose top level is an array is turned down
// too.
std::optional<QJsonObject> object(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Returns the empty result itself, so that a check can give its reason and leave in one statement;
// why may be null.
std::optional<RemoteCommand> refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return std::nullopt;
}

struct ActionName
{
    const char* name;
    RemoteCommand::Action action;
};

// Read both ways: decode() looks up the name, actionName() the action. An action without a row
// here is refused as unknown and has an empty name. The match is exact, so "Run" is refused.
constexpr ActionName actionNames[] = {
    {"run", RemoteCommand::Action::Run},           {"stop", RemoteCommand::Action::Stop},
    {"hold", RemoteCommand::Action::Hold},         {"release", RemoteCommand::Action::Release},
    {"sendoff", RemoteCommand::Action::SendOff},   {"set", RemoteCommand::Action::Set},
    {"interval", RemoteCommand::Action::Interval}, {"startall", RemoteCommand::Action::StartAll},
    {"stopall", RemoteCommand::Action::StopAll},
};

QString sendOffForms()
{
    return QStringLiteral("sendoff takes a time as the ON box does: digits such as \"130\", or minutes and "
                          "two digits of seconds such as \"1:30\"");
}

} // namespace

QString RemoteCommand::actionName(Action action)
{
    for (const ActionName& a : actionNames)
        if (a.action == action)
            return QString::fromLatin1(a.name);
    return {};
}

std::optional<RemoteCommand> RemoteCommand::decode(const QByteArray& body, int shownLanes, QString* why)
{
    const std::optional<QJsonObject> o = object(body);
    if (!o)
        return refuse(why, QStringLiteral("the body is not a JSON object"));
    const QJsonValue actionValue = o->value(QLatin1String("action"));
    if (!actionValue.isString())
        return refuse(why, QStringLiteral("no action"));
    const QString actionText = actionValue.toString();
    std::optional<Action> action;
    for (const ActionName& a : actionNames)
        if (actionText == QLatin1String(a.name))
            action = a.action;
    if (!action)
        return refuse(why, QStringLiteral("unknown action ") + actionText.left(32));

    RemoteCommand command;
    command.action = *action;
    // Leaves before the lane is read, so lane stays 0 and any lane or value sent along is ignored.
    if (*action == Action::StartAll || *action == Action::StopAll)
        return command;

    const QJsonValue laneValue = o->value(QLatin1String("lane"));
    // JSON numbers arrive as doubles, so whole numbers and range are checked before the cast to
    // int. With 8 lanes shown, 8 passes while 0, 9 and 2.5 are refused. A missing lane is not a
    // double and is refused as well.
    const double lane = laneValue.toDouble(-1);
    if (!laneValue.isDouble() || std::floor(lane) != lane || lane < 1 || lane > shownLanes)
        return refuse(why,
                      QStringLiteral("no lane shown as lane ") + laneValue.toVariant().toString().left(32));
    command.lane = int(lane);

    const QJsonValue value = o->value(QLatin1String("value"));
    // Run, Stop and Release match none of these branches, so a value sent with them is ignored.
    if (*action == Action::Hold) {
        if (!value.isBool())
            return refuse(why, QStringLiteral("hold takes true or false"));
        command.hold = value.toBool();
    } else if (*action == Action::SendOff) {
        QString text;
        if (value.isString()) {
            text = value.toString();
        } else if (value.isDouble()) {
            const double number = value.toDouble();
            if (std::floor(number) != number || number < 0 || number > 99999999)
                return refuse(why, sendOffForms());
            // A number becomes text so that 130 and "130" are read by the same rules. The
            // whole-number cast keeps plain digits, where a double such as 12345678 would be
            // written with an exponent.
            text = QString::number(qint64(number));
        }
        const std::optional<long long> seconds = run::LaneRunEngine::readSendOff(text.left(16));
        // Only 16 characters are handed to the reader, and a longer text is refused even if its
        // beginning reads as a time.
        if (text.size() > 16 || !seconds)
            return refuse(why, sendOffForms());
        command.seconds = *seconds;
    } else if (*action == Action::Set || *action == Action::Interval) {
        const double index = value.toDouble(-1);
        if (!value.isDouble() || std::floor(index) != index || index < 0 || index > 9999)
            return refuse(
                why,
                QStringLiteral("%1 takes the place of an entry of the lane's list, from 0").arg(actionText));
        command.index = int(index);
        const QJsonValue text = o->value(QLatin1String("text"));
        // Leaving text out is fine and gives an empty command.text, but a JSON null is refused,
        // being neither undefined nor a string.
        if (!text.isUndefined() && (!text.isString() || text.toString().size() > 64))
            return refuse(why, QStringLiteral("text names the entry"));
        command.text = text.toString();
    }
    return command;
}

// Length and digits are not checked here, as Pairing::pair() compares the whole text. A code sent
// as a JSON number is refused.
std::optional<QString> decodePairingCode(const QByteArray& body)
{
    const std::optional<QJsonObject> o = object(body);
    if (!o || !o->value(QLatin1String("code")).isString())
        return std::nullopt;
    return o->value(QLatin1String("code")).toString();
}

} // namespace vornella::remote
