#pragma once

#include "app/FirstRun.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The first-run window of a new shop: the administrators' password, the shop's name,
// address and telephone, the receipt printer, and an empty shop or the demo goods.
class FirstRunDialog : public QDialog
{
    Q_OBJECT

public:
    // devices: the receipt printer devices found on this computer.
    FirstRunDialog(const QStringList& devices, QWidget* parent = nullptr);

    // The answers, or nothing when skipped.
    static std::optional<FirstRunAnswers> ask(const QStringList& devices, QWidget* parent);
    // Before the first login of a new shop: asks, writes the answers, or marks it skipped.
    static void offer(QWidget* parent);

private:
    void onFinish();
    FirstRunAnswers answers() const;

    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_telephone;
    QComboBox* m_device;
    QComboBox* m_kind;
    QRadioButton* m_demo;
};
