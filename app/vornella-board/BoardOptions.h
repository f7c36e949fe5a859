#pragma once

#include "boardsim/BoardConfig.h"

#include <QString>
#include <QStringList>

// The command line of vornella-board: the board to show, where its bytes come from, and whether to
// print the board as text instead of opening a window.
struct BoardOptions
{
    vornella::boardsim::BoardConfig board;
    QString port; // a device, or "-" for standard input
    bool text = false;

    // Reads the arguments (without the program name); on a mistake returns false with a message
    // that says what is wrong.
    static bool parse(const QStringList& arguments, BoardOptions& options, QString& message);
    static QString usage();
};
