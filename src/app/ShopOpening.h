#pragma once

#include "app/ShopHome.h"

#include <QLockFile>
#include <QString>
#include <memory>

class QWidget;

// The till program's hold on its shop: the database folder locked against a second program,
// the database opened (made or upgraded when needed) and what an interrupted run left behind
// removed. A refusal is said on stderr and, where a person is at the screen (not --init or
// --sync), in a message box as well.
class ShopOpening
{
public:
    explicit ShopOpening(StartOptions options);

    // Opens the shop once; false when it is refused, and status() is then the exit status.
    bool open(QWidget* parent = nullptr);
    bool isOpen() const { return m_open; }
    int status() const { return m_status; }

    // Says a failure on stderr; the exit status for it.
    static int fail(const QString& text);
    // What a person is shown when the database cannot be used.
    static QString refusedText(const QString& reason);

private:
    bool refuse(QWidget* parent, const QString& text, const QString& shown);

    StartOptions m_options;
    std::unique_ptr<QLockFile> m_lock;
    bool m_open = false;
    int m_status = 0;
};
