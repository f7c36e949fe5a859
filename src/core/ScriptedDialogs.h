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
    QQueue<QString> files;       // answers of the file and folder choosers
    QList<QStringList> choosers; // each chooser shown: its title, folder and filter

    Answer ask(const Message& message) override
    {
        asked.append(message);
        return answers.isEmpty() ? message.defaultAnswer : answers.dequeue();
    }
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return nextFile({title, folder, filter});
    }
    QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return nextFile({title, folder, filter});
    }
    QString chooseFolder(const QString& title, const QString& folder) override
    {
        return nextFile({title, folder});
    }

private:
    QString nextFile(const QStringList& chooser)
    {
        choosers.append(chooser);
        return files.isEmpty() ? QString() : files.dequeue();
    }
};

} // namespace vornella::core
