#pragma once

#include <QDialog>

class QLineEdit;

// The confirmation shown after every saved transaction; only Enter closes it.
class TJYSaveForm : public QDialog
{
    Q_OBJECT

public:
    explicit TJYSaveForm(QWidget* parent = nullptr);

    // Shows total, amount received and change (amount texts) and waits for Enter.
    void showSaved(const QString& total, const QString& received, const QString& change);

    QLineEdit* totalEdit() const { return m_edits[0]; }
    QLineEdit* receivedEdit() const { return m_edits[1]; }
    QLineEdit* changeEdit() const { return m_edits[2]; }

protected:
    void keyPressEvent(QKeyEvent* event) override; // FormKeyPress

private:
    QLineEdit* m_edits[3];
};
