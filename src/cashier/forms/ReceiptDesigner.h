#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTextBrowser;
class QTimer;

// Edits the receipt template with a live preview over a sample sale, and saves it to the
// file that later report receipts load. A simple form makes a whole template from what a
// shop usually changes; the HTML stays open to edit for anything more.
class ReceiptDesigner : public QDialog
{
    Q_OBJECT

public:
    explicit ReceiptDesigner(const QString& templatePath, QWidget* parent = nullptr);

    QPlainTextEdit* source() const { return m_source; }
    QTextBrowser* preview() const { return m_preview; }
    bool save();
    // Makes the template from the simple form ("套用"); the preview follows.
    void applySimpleForm();

protected:
    void reject() override;

private:
    void refresh();
    QWidget* buildSimpleForm();

    QString m_path;
    QPlainTextEdit* m_source;
    QTextBrowser* m_preview;
    QTimer* m_delay;
    QLineEdit* m_shopLine = nullptr;
    QLineEdit* m_telephone = nullptr;
    QLineEdit* m_footer = nullptr;
    QSpinBox* m_paperWidth = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QCheckBox* m_columns[4] = {};
};
