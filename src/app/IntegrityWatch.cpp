/*
 * Runs ShopDatabase::checkIntegrity on a low-priority QThread and hands the outcome back through a
 * queued call on the watch's thread: damaged() with the text, then finished(). One thread is kept
 * at a time; a finished one is deleted when the next check starts.
 */
#include "app/IntegrityWatch.h"

#include "data/ShopDatabase.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

IntegrityWatch::IntegrityWatch(QObject* parent) : QObject(parent) {}

IntegrityWatch::~IntegrityWatch()
{
    wait();
}

bool IntegrityWatch::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void IntegrityWatch::wait()
{
    if (m_thread)
        m_thread->wait();
}

void IntegrityWatch::start(const QString& path)
{
    if (isRunning())
        return;
    // Only reached for a thread that has already stopped, so this wait returns at once.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    QPointer<IntegrityWatch> self(this);
    m_thread = QThread::create([self, path]() {
        QString problem;
        const bool intact = ShopDatabase::checkIntegrity(path, &problem);
        const QString text = intact ? QString() : ShopDatabase::damagedText(path, problem);
        // Hand the outcome to the watch's own thread; the destructor waits for this thread,
        // so self is alive while it runs.
        QMetaObject::invokeMethod(
            self.data(),
            [self, intact, text]() {
                // A watch destroyed before the queued call runs gets no signals.
                if (!self)
                    return;
                if (!intact)
                    Q_EMIT self->damaged(text);
                Q_EMIT self->finished(intact);
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}
