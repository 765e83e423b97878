#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The till's hot keys F1 to F9 and F12: they act wherever the focus is inside the sale
// screen's window, and not at all in another window or while a modal dialog is open (which
// then gets the key as any other). F10 and F11 are not taken.
class TillHotKeys : public QObject
{
    Q_OBJECT

public:
    TillHotKeys(QWidget* saleScreen, std::function<void(int key)> handler, QObject* parent = nullptr);
    ~TillHotKeys() override;

    static bool isHotKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_screen;
    std::function<void(int)> m_handler;
};
