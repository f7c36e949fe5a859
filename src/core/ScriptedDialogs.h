#pragma once

#include "Dialogs.h"

#include <QList>
#include <QQueue>

namespace vornella::core {

// Dialogs for tests and for the terminal programs: every question is recorded, and answered from a
// queue of scripted answers, or with the box's default answer once the queue is empty.
class ScriptedDialogs : public Dialogs
{
public:
    QList<Message> asked;
    QQueue<Answer> answers;
    QQueue<QString> files; // answers of the file and folder choosers

    Answer ask(const Message& message) override
    {
        asked.append(message);
        return answers.isEmpty() ? message.defaultAnswer : answers.dequeue();
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString chooseFolder(const QString&, const QString&) override { return nextFile(); }

private:
    QString nextFile() { return files.isEmpty() ? QString() : files.dequeue(); }
};

} // namespace vornella::core
