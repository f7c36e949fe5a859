#pragma once

#include <QMap>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace vornella::ui {

// The program's help: HTML pages shipped inside the program, shown in a window of their own with
// a contents page, back and forward. F1 anywhere opens the page of the topic number that the
// focused control (or the nearest of its parents) names in its "helpTopic" property, else the
// contents. The window is also the application-wide filter that catches F1.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    static constexpr const char* topicProperty = "helpTopic";

    // Topic numbers of the pages; screens name theirs in their "helpTopic" property.
    enum Topic
    {
        Contents = 0,
        GettingStarted = 1,
        MainMenuTopic = 2,
        SystemSettings = 3,
        ScoreboardTypes = 4,
        PortTroubleshooting = 5,
        Sets = 10,
        Workouts = 11,
        RunScoreboard = 12,
        SetupScoreboard = 13,
        EzWorkout = 14,
        RestInterval = 15,
        TestScoreboard = 16,
        TimeOfDay = 17,
        LibraryFunctions = 18,
        Search = 19,
        ExportImport = 20,
        BackupRestore = 21,
        Update = 22,
        MessageBoard = 23,
        Printing = 24,
        Errors = 25,
        TrainingLog = 26,
    };

    // The page of a topic number; the contents for a number without a page.
    static QUrl pageOf(int topic);
    // The topic a widget names, looking at its parents in turn; Contents when none does.
    static int topicOf(const QWidget* widget);

    void showTopic(int topic);
    void showContents() { showTopic(Contents); }
    QUrl currentPage() const;

    // Catch F1 for the whole program.
    void installF1();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextBrowser* m_browser;
};

} // namespace vornella::ui
