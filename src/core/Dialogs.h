#pragma once

#include <QString>
#include <QStringList>

namespace vornella::core {

// The one seam through which logic asks the user something or tells them something. The desktop
// program answers with real message boxes; tests answer with scripted replies and read back what
// was asked.
class Dialogs
{
public:
    enum class Icon
    {
        None,
        Stop,
        Question,
        Exclamation,
        Information
    };
    enum class Buttons
    {
        Ok,
        YesNo,
        YesNoCancel,
        OkCancel,
        RetryCancel
    };
    enum class Answer
    {
        Ok,
        Yes,
        No,
        Cancel,
        Retry
    };

    struct Message
    {
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Answer defaultAnswer = Answer::Ok;
    };

    virtual ~Dialogs() = default;

    // Shows a message box and returns the button the user chose.
    virtual Answer ask(const Message& message) = 0;

    // A folder or file chooser; an empty result means the user cancelled.
    virtual QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;

    // The common refusal: OK button, stop icon.
    static Message refusal(const QString& text, const QString& title)
    {
        return {text, title, Icon::Stop, Buttons::Ok, Answer::Ok};
    }
    void refuse(const QString& text, const QString& title) { ask(refusal(text, title)); }
};

} // namespace vornella::core
