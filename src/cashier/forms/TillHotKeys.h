#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The till's hot keys F1 to F9 and F12, for the whole program: they act wherever the focus
// is while the sale screen is shown, and not at all while a modal dialog is open (the
// dialog then gets the key as any other). F10 and F11 are not taken.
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
