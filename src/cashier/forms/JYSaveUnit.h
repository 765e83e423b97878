#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// The confirmation shown after every saved transaction; Enter closes it, F1 prints the
// receipt of the transaction just saved again.
class TJYSaveForm : public QDialog
{
    Q_OBJECT

public:
    explicit TJYSaveForm(QWidget* parent = nullptr);

    // Shows total, amount received and change (amount texts) and waits for Enter; F1 calls
    // reprint meanwhile, as often as it is pressed.
    void showSaved(const QString& total, const QString& received, const QString& change,
                   std::function<void()> reprint = {});

    QLineEdit* totalEdit() const { return m_edits[0]; }
    QLineEdit* receivedEdit() const { return m_edits[1]; }
    QLineEdit* changeEdit() const { return m_edits[2]; }

protected:
    void keyPressEvent(QKeyEvent* event) override; // FormKeyPress

private:
    QLineEdit* m_edits[3];
    std::function<void()> m_reprint;
};
