#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;

// The card entry dialog "会员卡": a card reader types the number and Enter; the number is
// accepted only when the card exists.
class TShuaKaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TShuaKaForm(QWidget* parent = nullptr);

    // How a number is checked; by default against HY_INFO of the shop database.
    void setCardCheck(std::function<bool(const QString&)> check) { m_check = std::move(check); }
    QLineEdit* cardNoEdit() const { return m_cardNoEdit; }

    // Shows the dialog with an empty field; the accepted card number, or nothing when
    // cancelled.
    std::optional<QString> askCard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onConfirm();

    QLineEdit* m_cardNoEdit;
    QString m_cardNo; // CardNo
    std::function<bool(const QString&)> m_check;
};
