#pragma once

#include <QString>

namespace vornella::library {

// The editing state that the set editor, the rest dialog, the workout editor and the searches share.
// One object lives for the whole run and is handed to every library screen; each value keeps the
// name the screens know it by and starts as a freshly opened set editor expects it.
struct EditingValues
{
    // Set editor: what is chosen and what is being typed.
    QString ICAT;     // the category chosen in the category chooser
    QString ISET;     // the set chosen in the set chooser
    QString ESET;     // the last set name the name check accepted
    QString NEWSET;   // the text of the set-name box
    QString NEWCAT;   // a newly chosen or typed category; empty when none
    QString NEW_ISET; // the text of the Copy To box
    int ISETREP = 1;  // set repeats of the set on screen

    // The interval being entered; these five defaults are the entry defaults.
    int IINTREP = 1;
    int IDIST = 25;
    QString ISTROKE;
    QString ITIME;      // display time as GETTIME makes it
    long long ISEC = 0; // always the seconds of ITIME (or of IREST after the rest dialog)
    QString IREST;      // the rest dialog's time

    int BLDROW = 1; // item identifier the next row entered takes

    // Totals of the set on screen (the workout editor's set panel uses the first two as well).
    QString TOTYRDS = QStringLiteral("0");
    QString DISP_TLTIME;
    long long ISETLEN = 0;
    long long CALC_TIME = 0;

    bool ADD_SET = false;  // a set is being added
    bool EDIT_SET = false; // a set is being edited
    bool ADD_INT = false;  // one interval is being added or changed inside an edit
    bool SADD = false;     // the workout editor opened the set editor to add a set

    // Print panels.
    int NO_COPIES = 1;
    int NUM_COPIES = 1;
    bool P_PREVIEW = true;
    bool P_LANES = false; // the printed workout has a column of send-offs per lane that runs it
    QString SAY_STATUS;

    // Workout editor.
    QString IWORK; // the chosen workout (also the text of its name box)
    QString EWORK; // the last workout name accepted or copied
    QString OWORK; // the workout's name before an edit
    int W_ROW = 1; // item identifier the next set put into the workout list takes
    QString WRK_YRDS = QStringLiteral("0");
    QString DISP_WORKTIME = QStringLiteral("0:00");
    long long IWORKLEN = 0;
    bool ADD_WORK = false;
    bool EDIT_WORK = false;
    long long NEW_REC = 0;  // record of a new workout's placeholder row
    long long SELE_REC = 0; // record the workout editor returns to after printing
    QString DISP_START;
    QString MOR_NT = QStringLiteral("AM");
    int BETWN = 1;

    // Puts the entry panel back to the entry defaults.
    void entryDefaults()
    {
        IINTREP = 1;
        IDIST = 25;
        ISTROKE.clear();
        ITIME.clear();
        ISEC = 0;
    }

    // The values as the set editor starts them each time it opens.
    void openSetEditor()
    {
        ICAT.clear();
        ISET.clear();
        ESET.clear();
        NEWCAT.clear();
        ISETREP = 1;
        entryDefaults();
        NO_COPIES = 1;
        P_PREVIEW = true;
        ADD_SET = EDIT_SET = ADD_INT = false;
    }
};

} // namespace vornella::library
