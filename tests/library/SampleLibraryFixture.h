#pragma once

#include "core/Installation.h"
#include "store/Session.h"
#include "store/Table.h"

#include <memory>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>

// The library tests' fixture: a fresh sample installation in a temporary folder for every test
// function, a session on it and the library under test opened as its screen opens it.
template <typename Library> class SampleLibraryFixture
{
protected:
    void openSample()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        vornella::core::Installation installation(m_dir->path());
        installation.ensure();
        m_session =
            std::make_unique<vornella::store::Session>(installation.mainDir(), installation.dataDir());
        m_library = std::make_unique<Library>(*m_session);
        m_library->open();
    }

    void closeSample()
    {
        m_library.reset();
        m_session.reset();
        m_dir.reset();
    }

    // (set, set_dist, set_length, work_dist, work_lngth) of every row of the WORKOUT table that
    // belongs to the workout, in record order.
    QList<QList<QVariant>> workoutRowsOf(const QString& workoutName)
    {
        vornella::store::Table& w = m_library->workoutTable();
        w.clearFilter();
        w.setOrder(QString());
        QList<QList<QVariant>> out;
        for (w.goTop(); !w.eof(); w.skip())
            if (w.text("NAME") == workoutName)
                out << QList<QVariant>{w.text("SET"), w.number("SET_DIST"), w.number("SET_LENGTH"),
                                       w.number("WORK_DIST"), w.number("WORK_LNGTH")};
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<vornella::store::Session> m_session;
    std::unique_ptr<Library> m_library;
};
