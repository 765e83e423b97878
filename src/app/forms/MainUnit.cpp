/*
 * Provides the main window: a picture strip, a panel with the date, time, operator and network
 * state, and a column of buttons. The first show posts FormShow, which runs the first-run hook and
 * then the login prompt; logIn then sets the operator, applies the rights and shows the sale
 * window. The reminder checks run after that window's first paint. Rights show or hide the tagged
 * menu entries and enable the tagged buttons. Windows open through the registry, and every request
 * is recorded even while opening is off. Closing first closes the other windows, then makes the
 * exit copy once.
 */
#include "app/forms/MainUnit.h"

#include "app/ExitCopy.h"
#include "app/OperatorService.h"
#include "app/ShopIdentity.h"
#include "app/forms/AfterFirstPaint.h"
#include "app/forms/AppTitle.h"
#include "app/forms/FormHelpers.h"
#include "app/forms/JiaoBanUnit.h"
#include "app/forms/LockDialog.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/RightsTags.h"
#include "app/forms/WindowRegistry.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace FormHelpers;

namespace {

// A 56×420 blue gradient, scaled to the label's height.
QPixmap pictureStrip()
{
    QPixmap strip(56, 420);
    QPainter painter(&strip);
    QLinearGradient gradient(0, 0, 0, strip.height());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x8f, 0xb8, 0xe8));
    painter.fillRect(strip.rect(), gradient);
    return strip;
}

// Only changes the palette; the widget shows it only with autoFillBackground, which the callers
// set.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

TMainForm::TMainForm(const QString& home, QWidget* parent) : QWidget(parent), m_home(home)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(AppTitle::applicationTitle());
    buildUi();
    buildMenu();
    connect(&Session::instance(), &Session::connectedChanged, this, [this](bool connected) {
        // Follows the session's connection state, which starts as "断开" from buildUi.
        m_networkLabel->setText(connected ? QStringLiteral("连接") : QStringLiteral("断开"));
    });
    connect(&Session::instance(), &Session::operatorChanged, this, &TMainForm::setOperatorLabel);
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("MainClock"));
    // One tick per second keeps the date and time labels current.
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &TMainForm::showClock);
    clock->start();
}

void TMainForm::buildUi()
{
    auto* image = named(new QLabel, "Image1");
    image->setPixmap(pictureStrip());
    image->setScaledContents(true);
    image->setFixedWidth(56);

    auto* panel = named(new QFrame, "Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    setBackground(panel, Qt::white);
    m_dateLabel = named(label("年月日"), "Label2");
    m_weekdayLabel = named(label("星期"), "Label3");
    m_timeLabel = named(label("时间："), "Label4");
    m_operatorLabel = named(label("用户名"), "Label6");
    m_operatorLabel->setAutoFillBackground(true);
    setBackground(m_operatorLabel, Qt::white);
    m_operatorLabel->setCursor(Qt::PointingHandCursor);
    // The event filter paints the label on hover and opens the handover window on a click.
    m_operatorLabel->installEventFilter(this);
    m_networkLabel = named(label("断开"), "Label8");
    auto* info = new QVBoxLayout(panel);
    info->addWidget(named(label("今天是："), "Label1"));
    info->addWidget(m_dateLabel);
    info->addWidget(m_weekdayLabel);
    info->addWidget(m_timeLabel);
    info->addWidget(named(label("当前操作员："), "Label5"));
    info->addWidget(m_operatorLabel);
    auto* network = new QHBoxLayout;
    network->addWidget(named(label("联网模式:"), "Label7"));
    network->addWidget(m_networkLabel);
    network->addStretch();
    info->addLayout(network);

    auto* column = new QVBoxLayout;
    column->addWidget(panel);
    // Buttons with a right start disabled until ApplyRights; tag 0 buttons are always enabled.
    QPushButton* members = addButton("Button1", "会员管理", 1, false);
    QPushButton* goods = addButton("Button2", "商品管理", 30, false);
    QPushButton* sales = addButton("Button3", "消费统计", 0, true);
    QPushButton* menu = addButton("Button4", "系统菜单", 0, true);
    QPushButton* lock = addButton("Button5", "锁定系统", 0, true);
    QPushButton* backup = addButton("Button6", "数据备份", 18, false);
    QPushButton* settings = addButton("Button7", "参数设置", 22, false);
    QPushButton* net = addButton("Button9", "连接网络", 0, true);
    QPushButton* exit = addButton("Button8", "退出系统", 0, true);
    // Buttons are laid out in creation order, so "连接网络" comes above "退出系统".
    for (QPushButton* b : m_buttons)
        column->addWidget(b);
    column->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(image);
    layout->addLayout(column);

    connect(members, &QPushButton::clicked, this, [this] { showWindow(QStringLiteral("THuiYuanForm")); });
    connect(goods, &QPushButton::clicked, this, [this] { showWindow(QStringLiteral("TShangPinForm")); });
    connect(sales, &QPushButton::clicked, this, [this] { showWindow(QStringLiteral("TXiaoFeiForm")); });
    // The menu opens on press, just below the button: the local point (0, height) is mapped to
    // screen coordinates.
    connect(menu, &QPushButton::pressed, this,
            [this, menu] { m_systemMenu->popup(menu->mapToGlobal(QPoint(0, menu->height()))); });
    connect(backup, &QPushButton::clicked, this, [this] { showWindow(QStringLiteral("TShuJuBFForm")); });
    connect(settings, &QPushButton::clicked, this, [this] { showWindow(QStringLiteral("TXiTongSZForm")); });
    connect(net, &QPushButton::clicked, this, [this] {
        // Without a network toggle set, the button does nothing.
        if (m_networkToggle)
            m_networkToggle();
    });
    connect(exit, &QPushButton::clicked, this, &TMainForm::close);
    connect(lock, &QPushButton::clicked, this, &TMainForm::lockTill);
}

void TMainForm::lockTill()
{
    LockDialog::lock(Session::instance().operatorName(), this);
}

QPushButton* TMainForm::addButton(const char* name, const char* caption, int tag, bool enabled)
{
    QPushButton* b = button(name, caption);
    RightsTags::setTag(b, tag);
    b->setEnabled(enabled);
    b->setMinimumHeight(34);
    m_buttons << b;
    return b;
}

void TMainForm::setRegistry(WindowRegistry* registry)
{
    m_registry = registry;
    // The handover signals are connected once every window is registered. If no TJiaoBanForm is
    // registered, nothing is connected.
    registry->whenComplete([this, registry] {
        if (auto* handover = registry->get<TJiaoBanForm>(QStringLiteral("TJiaoBanForm"))) {
            connect(handover, &TJiaoBanForm::takenOver, this, &TMainForm::changeOperator);
            connect(handover, &TJiaoBanForm::offDuty, this, &TMainForm::close);
        }
    });
}

void TMainForm::setLoginChecks(Check birthdays, Check lowStock)
{
    m_birthdays = std::move(birthdays);
    m_lowStock = std::move(lowStock);
}

void TMainForm::showWindow(const QString& className)
{
    // The request is recorded even when no window opens, either because there is no registry or
    // because opening is switched off.
    m_requestedWindows << className;
    if (m_registry && m_opensWindows)
        m_registry->show(className);
}

void TMainForm::execWindow(const QString& className)
{
    m_requestedWindows << className;
    if (m_registry && m_opensWindows)
        m_registry->exec(className);
}

void TMainForm::showHandover()
{
    showWindow(QStringLiteral("TJiaoBanForm"));
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show starts the login; later shows, such as after a restore, do nothing here.
    if (m_started)
        return;
    m_started = true;
    // The login dialog comes up once the main window is on screen.
    QTimer::singleShot(0, this, &TMainForm::FormShow);
}

void TMainForm::FormShow()
{
    // The first-run hook runs before any login prompt.
    if (m_firstRun)
        m_firstRun(this);
    std::optional<QString> name;
    // A prompt function set from outside takes the place of the login dialog.
    if (m_prompt) {
        name = m_prompt();
    } else if (m_login) {
        name = m_login->ask();
    }
    // With no operator (cancelled, or no prompt at all) the program closes.
    if (!name) {
        close();
        return;
    }
    logIn(*name);
}

void TMainForm::showClock()
{
    const QDateTime now = Clock::now();
    m_dateLabel->setText(TextFormat::dateText(now.date()));
    m_weekdayLabel->setText(weekdayText(now.date()));
    m_timeLabel->setText(QStringLiteral("时间：") + TextFormat::timeText(now.time()));
}

QString TMainForm::weekdayText(const QDate& date)
{
    static const char* const names[] = {"一", "二", "三", "四", "五", "六", "日"};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday (7) gives index 6, "日".
    return QStringLiteral("星期：") + QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

void TMainForm::logIn(const QString& name)
{
    // The clock labels are filled at once instead of keeping their placeholders until the first
    // tick.
    showClock();
    // Every window's title ends with the shop's name, so two shops of a chain open side by
    // side are told apart.
    QGuiApplication::setApplicationDisplayName(ShopIdentity::name());
    changeOperator(name);
    showWindow(QStringLiteral("TShouYinForm"));
    // The reminders read the database and may open windows of their own: the cashier sees
    // the sale screen first.
    QWidget* sale = m_registry && m_opensWindows ? m_registry->window(QStringLiteral("TShouYinForm")) : nullptr;
    AfterFirstPaint::run(sale, this, [this] { runLoginChecks(); });
}

void TMainForm::runLoginChecks()
{
    // Each check that reports true opens its list window; loginChecksDone is emitted either way.
    if (m_birthdays && m_birthdays())
        showWindow(QStringLiteral("TShengRiTXForm"));
    if (m_lowStock && m_lowStock())
        showWindow(QStringLiteral("TKuCunCXForm"));
    Q_EMIT loginChecksDone();
}

void TMainForm::changeOperator(const QString& name)
{
    // The session is set first, then the label, then the rights, which are read by name.
    Session::instance().setOperatorName(name);
    setOperatorLabel(name);
    ApplyRights(name);
}

void TMainForm::setOperatorLabel(const QString& name)
{
    m_operatorLabel->setText(name);
}

// Collects tagged actions from the top level and from one level of submenus; submenu actions
// themselves carry tag 0.
QList<QAction*> TMainForm::taggedEntries() const
{
    QList<QAction*> entries;
    for (QAction* entry : m_systemMenu->actions()) {
        if (RightsTags::tag(entry) != 0)
            entries << entry;
        if (QMenu* sub = entry->menu()) {
            for (QAction* inner : sub->actions()) {
                if (RightsTags::tag(inner) != 0)
                    entries << inner;
            }
        }
    }
    return entries;
}

QList<QPushButton*> TMainForm::taggedButtons() const
{
    QList<QPushButton*> tagged;
    for (QPushButton* b : m_buttons) {
        if (RightsTags::tag(b) != 0)
            tagged << b;
    }
    return tagged;
}

void TMainForm::ApplyRights(const QString& name)
{
    AccessRights rights;
    // Unreadable rights unlock nothing.
    ErrorDisplay::run(this, [&] { rights = AccessRights(OperatorService::rightsOf(name)); });
    // On a read failure the default rights are kept, so every tagged entry hides and every tagged
    // button disables.
    m_rights = rights;
    for (QAction* entry : taggedEntries())
        entry->setVisible(rights.holds(RightsTags::tag(entry)));
    for (QPushButton* b : taggedButtons())
        b->setEnabled(rights.holds(RightsTags::tag(b)));
    if (m_registry) {
        // The member window gets the same rights on its buttons, but only when it has already been
        // built.
        if (QWidget* members = m_registry->window(QStringLiteral("THuiYuanForm")))
            RightsTags::applyToButtons(members, rights);
    }
    Q_EMIT rightsApplied(rights);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_operatorLabel) {
        switch (event->type()) {
        case QEvent::Enter:
            setBackground(m_operatorLabel, Qt::red);
            break;
        case QEvent::Leave:
            setBackground(m_operatorLabel, Qt::white);
            break;
        case QEvent::MouseButtonPress:
            showHandover();
            // The click is consumed, so the label sees no press of its own.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every other window closes first: one holding typed data asks, and a "取消" there
    // keeps the program running.
    if (!m_closed && m_registry) {
        for (QWidget* w : m_registry->builtWindows()) {
            // close() returns false when that window refuses, for example after a "取消"; the main
            // window then stays open.
            if (w != this && w->isVisible() && !w->close()) {
                event->ignore();
                return;
            }
        }
    }
    // m_closed makes the window closing and the exit copy run only once, even if close is
    // requested again.
    if (!m_closed) {
        m_closed = true;
        // A failed copy does not keep the program open, but it is said (a full disk, a
        // damaged database that is not copied so the day's good copy stays).
        QString error;
        if (!ExitCopy::make(Sql::db(), m_home, Clock::today(), &error))
            MessageBox::error(this, error);
    }
    event->accept();
    // closed() is emitted on every accepted close.
    Q_EMIT closed();
}
