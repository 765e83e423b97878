/*
 * The receipt designer edits one receipt template file. The left side holds a simple form above
 * the raw template source. The right side shows the source rendered with sample data and the
 * current time. Source edits re-render after a 250 ms pause. "套用" replaces the whole source with
 * one generated from the simple form. "保存" writes the source to the given path, and closing asks
 * to save when the source is modified.
 */
#include "cashier/forms/ReceiptDesigner.h"

#include "cashier/ReceiptTemplate.h"
#include "common/Clock.h"
#include "common/forms/MessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

ReceiptDesigner::ReceiptDesigner(const QString& templatePath, QWidget* parent) : QDialog(parent), m_path(templatePath)
{
    setObjectName(QStringLiteral("ReceiptDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + ReceiptTemplate::fileName());
    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("TemplateSource"));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview = new QTextBrowser(this);
    m_preview->setObjectName(QStringLiteral("TemplatePreview"));

    auto* help =
        new QLabel(QStringLiteral("字段：[商品记录.MC] [收银信息.SYY] [会员记录.JF] [本店信息.MC] [本店信息.TEL]  "
                                  "合计：[SUM(商品记录.JE)]  "
                                  "日期时间：[Date] [Time]  明细区：<!--band 商品记录--> … <!--/band-->"),
                   this);
    help->setWordWrap(true);

    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("SaveButton"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(saveButton, &QPushButton::clicked, this, &ReceiptDesigner::save);
    connect(close, &QPushButton::clicked, this, &ReceiptDesigner::reject);

    // The single-shot timer restarts on every textChanged, so a burst of typing renders once, 250
    // ms after the last change. qOverload<> picks the argument-less start.
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(250);
    connect(m_delay, &QTimer::timeout, this, &ReceiptDesigner::refresh);
    connect(m_source, &QPlainTextEdit::textChanged, m_delay, qOverload<>(&QTimer::start));

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // buildSimpleForm creates m_shopLine, m_telephone, m_footer, m_paperWidth, m_fontSize and
    // m_columns, which applySimpleForm later reads.
    leftLayout->addWidget(buildSimpleForm());
    leftLayout->addWidget(m_source, 1);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(m_preview);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(980, 680);

    // After loading, the document is marked unmodified so closing asks nothing. refresh is called
    // directly so the first preview does not wait for the timer.
    m_source->setPlainText(ReceiptTemplate::load(m_path));
    m_source->document()->setModified(false);
    refresh();
}

QWidget* ReceiptDesigner::buildSimpleForm()
{
    // A default SimpleLayout prefills the shop line, telephone, paper width and font size. The
    // footer starts empty.
    const ReceiptTemplate::SimpleLayout defaults;
    auto* box = new QGroupBox(QStringLiteral("简易设置"), this);
    auto* form = new QFormLayout(box);
    m_shopLine = new QLineEdit(defaults.shopLine, box);
    m_shopLine->setObjectName(QStringLiteral("ShopLineEdit"));
    m_telephone = new QLineEdit(defaults.telephone, box);
    m_telephone->setObjectName(QStringLiteral("TelephoneEdit"));
    m_footer = new QLineEdit(box);
    m_footer->setObjectName(QStringLiteral("FooterEdit"));
    m_paperWidth = new QSpinBox(box);
    m_paperWidth->setObjectName(QStringLiteral("PaperWidth"));
    // The paper width is limited to 40–300 mm and the font size to 5–30 pt.
    m_paperWidth->setRange(40, 300);
    m_paperWidth->setSuffix(QStringLiteral(" 毫米"));
    m_paperWidth->setValue(defaults.paperWidthMm);
    m_fontSize = new QSpinBox(box);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setRange(5, 30);
    m_fontSize->setValue(defaults.fontSizePt);
    auto* columns = new QHBoxLayout;
    const char* captions[] = {"商品", "单价", "数量", "金额"};
    const char* names[] = {"ShowName", "ShowPrice", "ShowQuantity", "ShowAmount"};
    // Box index 0..3 maps to showName, showPrice, showQuantity and showAmount in applySimpleForm,
    // so the captions and that mapping must keep the same order.
    for (int i = 0; i < 4; ++i) {
        m_columns[i] = new QCheckBox(QString::fromUtf8(captions[i]), box);
        m_columns[i]->setObjectName(QString::fromLatin1(names[i]));
        m_columns[i]->setChecked(true);
        columns->addWidget(m_columns[i]);
    }
    auto* apply = new QPushButton(QStringLiteral("套用"), box);
    apply->setObjectName(QStringLiteral("ApplySimple"));
    // autoDefault is switched off so that Enter in the simple form's line edits does not apply the
    // form and overwrite the source.
    apply->setAutoDefault(false);
    columns->addStretch();
    columns->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, &ReceiptDesigner::applySimpleForm);
    form->addRow(QStringLiteral("店名行："), m_shopLine);
    form->addRow(QStringLiteral("电话："), m_telephone);
    form->addRow(QStringLiteral("注脚："), m_footer);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(m_paperWidth);
    sizes->addWidget(new QLabel(QStringLiteral("字号："), box));
    sizes->addWidget(m_fontSize);
    sizes->addStretch();
    form->addRow(QStringLiteral("纸宽："), sizes);
    form->addRow(QStringLiteral("打印列："), columns);
    return box;
}

// Applying the form discards any hand edits in the source, since the whole text is replaced.
void ReceiptDesigner::applySimpleForm()
{
    ReceiptTemplate::SimpleLayout layout;
    layout.shopLine = m_shopLine->text();
    layout.telephone = m_telephone->text();
    layout.footer = m_footer->text();
    layout.paperWidthMm = m_paperWidth->value();
    layout.fontSizePt = m_fontSize->value();
    layout.showName = m_columns[0]->isChecked();
    layout.showPrice = m_columns[1]->isChecked();
    layout.showQuantity = m_columns[2]->isChecked();
    layout.showAmount = m_columns[3]->isChecked();
    m_source->setPlainText(ReceiptTemplate::simpleTemplate(layout));
    // The generated text is marked modified explicitly, so closing without saving still asks.
    m_source->document()->setModified(true);
    refresh();
}

void ReceiptDesigner::refresh()
{
    // The preview always uses the sample data sets and Clock::now(), never a real sale.
    m_preview->setHtml(
        ReceiptTemplate::render(m_source->toPlainText(), ReceiptTemplate::sampleDataSets(), Clock::now()));
}

bool ReceiptDesigner::save()
{
    QString error;
    // On failure the error is shown and the document stays modified, so reject can keep the dialog
    // open.
    if (!ReceiptTemplate::save(m_path, m_source->toPlainText(), &error)) {
        MessageBox::error(this, error);
        return false;
    }
    m_source->document()->setModified(false);
    return true;
}

// The cases are these. An unmodified source closes. A modified source with the answer "no" closes
// and discards the edits. "Yes" with a successful save closes. "Yes" with a failed save keeps the
// dialog open.
void ReceiptDesigner::reject()
{
    if (m_source->document()->isModified() && MessageBox::ask(this, QStringLiteral("报表已修改，是否保存？")) &&
        !save())
        return;
    QDialog::reject();
}
