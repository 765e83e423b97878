#pragma once

#include <QObject>
#include <QString>

class QThread;

// The quick check of the shop database, run on a thread of its own with its own read-only
// connection, so a large database does not hold up the start or the till. damaged() comes
// on the thread that started the check, with the text for the owner.
class IntegrityWatch : public QObject
{
    Q_OBJECT

public:
    explicit IntegrityWatch(QObject* parent = nullptr);
    ~IntegrityWatch() override; // waits for a running check

    // Starts a check of the database file at path; a check already running is not repeated.
    void start(const QString& path);
    bool isRunning() const;
    void wait();

Q_SIGNALS:
    void damaged(const QString& text);
    void finished(bool intact);

private:
    QThread* m_thread = nullptr;
};
