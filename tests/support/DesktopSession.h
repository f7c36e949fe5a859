/*
 * The constructor does the work in a fixed order: it finds both programs, starts Xvfb, reads its
 * display number from a pipe, puts that number in the environment, then starts openbox and waits
 * for a marker file. A step that fails leaves its reason in m_problem and skips what follows, so
 * ready() belongs before the application object is made. The destructor ends whatever was started.
 */
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// A desktop for the tests that need a window manager: an Xvfb display of the given size with the
// openbox window manager on it, made before the application object (which then connects to it) and
// ended with the test program. Both run as children that end when the test program ends, however
// it ends.
class DesktopSession
{
public:
    explicit DesktopSession(QSize size)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            m_problem = QStringLiteral("Xvfb or openbox is not installed (scripts/deps.sh installs them)");
            return;
        }
        // Xvfb inherits the write end, pipeEnds[1], across exec under the same number; the parent
        // reads from pipeEnds[0].
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            m_problem = QStringLiteral("no pipe");
            return;
        }
        const QByteArray fd = QByteArray::number(pipeEnds[1]);
        const QByteArray screen =
            QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + "x24";
        const QByteArray xvfbPath = QFile::encodeName(xvfb);
        m_xvfb = start([&] {
            close(pipeEnds[0]);
            execl(xvfbPath.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0",
                  screen.constData(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        });
        // With the parent's copy left open, a dead Xvfb would never show as end of file and the
        // loop below would sit out its full wait.
        close(pipeEnds[1]);
        // Xvfb writes its display number once it takes connections.
        QByteArray display;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        // The 15 seconds apply to each byte, not to the whole number.
        while (!display.endsWith('\n') && poll(&wait, 1, 15000) > 0) {
            char c = 0;
            if (read(pipeEnds[0], &c, 1) != 1)
                break;
            display += c;
        }
        close(pipeEnds[0]);
        if (display.trimmed().isEmpty()) {
            m_problem = QStringLiteral("Xvfb did not start");
            return;
        }
        // A number read as "99\n" becomes ":99". It must be set before openbox is forked, since
        // openbox inherits it.
        qputenv("DISPLAY", ":" + display.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // openbox runs its start-up command once it manages the screen.
        const QByteArray started =
            QFile::encodeName(QDir(m_folder.path()).filePath(QStringLiteral("started")));
        const QByteArray command = "touch " + started;
        const QByteArray openboxPath = QFile::encodeName(openbox);
        m_openbox = start([&] {
            execl(openboxPath.constData(), "openbox", "--startup", command.constData(),
                  static_cast<char*>(nullptr));
        });
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(QFile::decodeName(started)) && clock.elapsed() < 15000)
            QThread::msleep(20);
        if (!QFile::exists(QFile::decodeName(started)))
            m_problem = QStringLiteral("openbox did not start");
    }

    ~DesktopSession()
    {
        // openbox goes first because it lives on the display of Xvfb. The test for a positive pid
        // matters: kill with -1 would signal every process the user may signal.
        for (pid_t pid : {m_openbox, m_xvfb})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    }

    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool ready() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

private:
    template <typename Exec> static pid_t start(Exec&& exec)
    {
        // Taken before the fork, so that the child can tell whether the parent died before prctl
        // took effect, in which case no signal would come.
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            exec();
            // Reached only when exec fails; _exit leaves the exit handlers and unflushed output
            // copied from the parent alone.
            _exit(127);
        }
        return pid;
    }

    QTemporaryDir m_folder;
    QString m_problem;
    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
};
