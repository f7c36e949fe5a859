#include "ErrorHandler.h"

#include "ErrorLog.h"
#include "ProgramError.h"
#include "store/Session.h"
#include "store/StoreError.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <QFileInfo>

namespace vornella::core {

namespace {

// Store failures that arise while a table is being opened, as opposed to later reads and writes.
bool isOpeningFailure(store::StoreError::Code code)
{
    using store::StoreError;
    return code == StoreError::FileMissing || code == StoreError::FileInUse ||
           code == StoreError::NotATable || code == StoreError::CorruptTable ||
           code == StoreError::CorruptMemo;
}

} // namespace

ErrorHandler::ErrorHandler(SysSettings& settings, Dialogs& dialogs, Notices& notices)
    : m_settings(settings), m_dialogs(dialogs), m_notices(notices), m_end([](int code) { std::_Exit(code); }),
      m_clock([] { return QDateTime::currentDateTime(); })
{}

ErrorReport ErrorHandler::reportFor(std::exception_ptr error, const QString& procedure,
                                    const QString& statement) const
{
    ErrorReport report;
    report.procedure = procedure;
    report.statement = statement;
    try {
        std::rethrow_exception(error);
    } catch (const ProgramError& e) {
        report = e.report();
    } catch (const store::StoreError& e) {
        report.number = e.code();
        report.message = e.file().isEmpty() ? e.message() : e.message() + QStringLiteral(": ") + e.file();
        if (m_session != nullptr && isOpeningFailure(e.code()) && !e.file().isEmpty()) {
            const QString asked = m_session->lastTableAsked().trimmed();
            if (!asked.isEmpty() &&
                QFileInfo(e.file()).completeBaseName().compare(asked, Qt::CaseInsensitive) == 0)
                report.procedure = QStringLiteral("GF");
        }
    } catch (const std::bad_alloc&) {
        report.number = ErrorReport::OutOfMemory;
        report.message = QStringLiteral("not enough memory");
    } catch (const std::exception& e) {
        report.number = ErrorReport::Unexpected;
        report.message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        report.number = ErrorReport::Unexpected;
        report.message = QStringLiteral("an error of an unknown kind");
    }
    return report;
}

void ErrorHandler::handle(std::exception_ptr error, const QString& procedure, const QString& statement)
{
    ERRHAND(reportFor(error, procedure, statement));
}

void ErrorHandler::ERRHAND(const ErrorReport& report)
{
    ++m_handled;
    if (m_handling) {
        // An error while the first one is being shown or logged: the first record matters, and a
        // second window could loop; end now.
        std::fprintf(stderr, "VORNELLA: error %d while handling a fatal error: %s\n", report.number,
                     qPrintable(report.message));
        m_end(exitCode);
        return;
    }
    m_handling = true;
    const QString procedure =
        ErrorLog::procedureText(report, m_session != nullptr ? m_session->lastTableAsked() : QString());
    const QByteArray record = ErrorLog::record(report, procedure, m_settings, m_clock());
    // The record goes to the terminal as well, for the case where no window can be shown.
    std::fwrite(record.constData(), 1, size_t(record.size()), stderr);

    // The record is kept before anything waits for the user: a program killed or ended while the
    // notice is shown must not lose it.
    QString why;
    if (!ErrorLog::append(m_settings, record, &why))
        std::fprintf(stderr, "VORNELLA: the error log %s could not be written: %s\n",
                     qPrintable(ErrorLog::path(m_settings)), qPrintable(why));
    try {
        m_notices.DISBMESS(ErrorLog::noticeLines(report, procedure, m_settings), true);
    } catch (...) {
    }
    try {
        m_dialogs.ask({QStringLiteral("Closing down system and returning to WINDOWS"),
                       QStringLiteral("Fatal system error...... "), Dialogs::Icon::Stop, Dialogs::Buttons::Ok,
                       Dialogs::Answer::Ok});
    } catch (...) {
    }
    if (m_session != nullptr) {
        try {
            // Changes of an unfinished unit of work are dropped whole; everything committed is on disk.
            if (m_session->inWork())
                m_session->rollbackWork();
            m_session->closeAll();
        } catch (...) {
        }
    }
    m_handling = false;
    m_end(exitCode);
}

} // namespace vornella::core
