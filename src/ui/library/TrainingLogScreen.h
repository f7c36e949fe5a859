#pragma once

#include "library/Report.h"
#include "run/TrainingLog.h"
#include "traininglog/LogPeriod.h"
#include "traininglog/LogSummary.h"

#include <functional>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

class StrokeChart;

// The training log ("Training Log", Library menu, maximised): what the lanes swam in a period, of
// one lane or all of them. The totals (distance, swimming time, sessions), the chart of distance
// per day, week or month stacked by stroke group with the season's weekly average as a line, and a
// table of the periods with each group's share. A day's row opens the sessions of that day, lane
// by lane. The period prints with its chart and exports as CSV; a period of the log can be cleared
// (asked once, naming it), and recording can be turned off. The reading and the totals are
// traininglog::LogSummary's, as vornella-cli log's.
class TrainingLogScreen : public QWidget
{
    Q_OBJECT

public:
    TrainingLogScreen(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
                      QWidget* parent = nullptr);
    ~TrainingLogScreen() override;

    // Reads the log for the period the screen opens on (this week).
    void start();

    // Prints a report once, through the preview window when asked.
    std::function<library::PrintOutcome(const library::Report& report, bool preview)> printReport;
    // The day the periods count from (tests set their own).
    std::function<QDate()> today = [] {
        return QDate::currentDate();
    };

    // What the screen shows now.
    traininglog::LogPeriod period() const { return m_period; }
    int lane() const;
    traininglog::Grouping grouping() const;
    const traininglog::LogSummary& summary() const { return m_summary; }
    library::Report report() const;
    // The sessions of the days from ... to, as the day's window lists them.
    void showSessions(const QDate& from, const QDate& to);

protected:
    bool event(QEvent* event) override;

private:
    void buildControls();
    // The log read again for the choices on screen, and every part of the screen filled from it.
    void reload();
    void fillTotals();
    void fillTable();
    void fillChart();
    void periodChosen();
    void rowActivated(int row);
    void printClicked();
    void exportClicked();
    void clearClicked();
    void recordToggled(bool on);
    void seasonChanged();
    // The log file's size and time of its last change: whether it changed since it was read.
    QString logStamp() const;

    store::Session& m_session;
    core::Dialogs& m_dialogs;
    QString m_mainDir;
    run::TrainingLog m_log;
    traininglog::LogPeriod m_period;
    traininglog::LogSummary m_summary;
    QList<run::LogPiece> m_pieces;
    double m_weeklyAverage = 0;
    QString m_unit;
    bool m_started = false;
    bool m_filling = false;
    QString m_readStamp;

    QComboBox* m_periodChoice;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QDateEdit* m_season;
    QComboBox* m_lane;
    QComboBox* m_by;
    QLineEdit* m_distance;
    QLineEdit* m_time;
    QLineEdit* m_sessions;
    QLabel* m_average;
    StrokeChart* m_chart;
    QTableWidget* m_table;
    QCheckBox* m_preview;
    QPushButton* m_print;
    QPushButton* m_export;
    QPushButton* m_clear;
    QCheckBox* m_record;
    QPushButton* m_exit;
};

} // namespace vornella::ui
