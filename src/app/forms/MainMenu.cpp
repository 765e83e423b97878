// The system menu of the main window: every entry, its Tag and what it opens.
#include "app/Calculator.h"
#include "app/forms/MainUnit.h"
#include "app/forms/RightsTags.h"
#include "common/forms/HelpWindow.h"

#include <QMenu>

namespace {

// Show opens a window through showWindow, and Modal through execWindow.
enum class Open { Show, Modal };

// One menu entry; buildMenu turns each row of the tables below into a QAction.
struct Entry
{
    const char* name; // objectName; nullptr for the hidden entries that have none
    const char* caption;
    int tag;            // right number; 0: none
    const char* window; // registry class name; nullptr: handled below or no action
    Open open;
    bool visible; // for entries without a Tag
};

// The "查询统计" submenu. The entry without a name is hidden and has no action.
constexpr Entry queries[] = {
    {"N58", "报表设计", 0, "TSelReportForm", Open::Modal, true},
    {"N11", "会员资料查询", 2, "TCiKaCXForm", Open::Show, true},
    {"N12", "会员消费总额统计", 13, "TShuaKaZETJForm", Open::Show, true},
    {"N13", "会员消费分期统计", 14, "TXiaoFeiFQTJForm", Open::Show, true},
    {"N14", "查看全部消费记录", 16, "TXiaoFeiLSForm", Open::Show, true},
    {"N15", "收银统计", 48, "TShouYinTJForm", Open::Show, true},
    {"N16", "员工提成统计", 17, "TTiChengTJForm", Open::Show, true},
    {"N21", "生日提醒", 0, "TShengRiTXForm", Open::Show, true},
    {nullptr, "经营业绩分析", 0, nullptr, Open::Show, false},
    {"N60", "操作员交班记录查询", 55, "TJiaoBanJLCXForm", Open::Show, true},
    {"N61", "操作日志查询", 56, "TOPLogCXForm", Open::Show, true},
    {"N62", "当前班次情况", 57, "TDQBCQKForm", Open::Show, true},
};

// The "商品相关设置查询统计" submenu. N57 has a right but no window here, so it gets no action from this
// table.
constexpr Entry goods[] = {
    {"N22", "供应商设置", 27, "TGYSSZForm", Open::Show, true},
    {"N23", "商品单位设置", 28, "TSPDWSZForm1", Open::Show, true},
    {"N24", "色标设置", 0, "TSeBiaoSZForm", Open::Show, true},
    {"N25", "商品型号设置", 29, "TSPXHSZForm", Open::Show, true},
    {"N26", "商品档案管理", 30, "TShangPinForm", Open::Show, true},
    // Tags are printed from the goods records: under the right of the catalogue.
    {"N63", "打印价签", 30, "PriceTagForm", Open::Show, true},
    {"N27", "进退货管理", 31, "TJinTuiHuoRLForm", Open::Show, true},
    {"N57", "商品调货", 53, nullptr, Open::Show, true}, // only while connected: wired with the network windows
    {"N28", "库存盘点", 32, "TKuCunPDForm", Open::Show, true},
    {"N29", "收银单据查询", 33, "TSYDJCXForm", Open::Show, true},
    {"N30", "商品销售统计", 34, "TXiaoFeiForm", Open::Show, true},
    {"N31", "商品销售明细", 35, "TXiaoFeiCXForm", Open::Show, true},
    {"N32", "库存盘点查询", 36, "TPDDCXForm", Open::Show, true},
    {"N33", "进退货单据查询", 37, "THuoDanCXForm", Open::Show, true},
    {"N34", "商品进退货查询", 38, "TJinTuiHuoCXForm", Open::Show, true},
    {"N35", "库存情况查询", 39, "TKuCunCXForm", Open::Show, true},
    {"N36", "会员消费时段消费排名", 40, "THYXFSDPMForm", Open::Show, true},
    {"N37", "商品销售时段排名", 41, "TSPSDPMForm", Open::Show, true},
    {"N38", "导购销售查询", 42, "TDGXSCXForm", Open::Show, true},
    // Shows cost and profit: under the right of the sales statistics.
    {"N59", "商品销售经营分析", 34, "TSPXSJYFXForm", Open::Show, true},
};

// The "系统工具" submenu. The calculator has no window; buildMenu connects it by its name afterwards.
constexpr Entry tools[] = {
    {"N40", "数据备份", 18, "TShuJuBFForm", Open::Show, true},
    {"N41", "数据恢复", 19, "TShuJuHFForm", Open::Show, true},
    {"N42", "零售记录清理", 20, "TShuJuQLForm", Open::Modal, true},
    {"N43", "系统初始化", 49, "TXTCSHForm", Open::Modal, true},
    {"N44", "计算器", 0, nullptr, Open::Show, true},
};

// The "系统设置" submenu. PrinterSettings shares right 22 with "参数设置", so both show or hide together.
constexpr Entry settings[] = {
    {"N56", "服务器设置", 52, "TServerSetForm", Open::Show, true},
    {"N53", "分店设置", 50, "TFenDianForm", Open::Show, true},
    {"N55", "店名设置", 51, "TDianNameSZForm", Open::Show, true},
    {"N45", "员工管理", 21, "TYuanGongGLForm", Open::Show, true},
    {"N46", "参数设置", 22, "TXiTongSZForm", Open::Show, true},
    {"PrinterSettings", "打印机设置", 22, "PrinterSettingsForm", Open::Modal, true},
    {"N47", "消费说明设置", 23, "TXFSMSZForm", Open::Show, true},
    {"N48", "卡费及卡提成设置", 24, "TKFKTCSZForm", Open::Show, true},
    {"N49", "升级卡信息设置", 25, "TSJKSZForm", Open::Show, true},
    {"N50", "操作员设置", 26, "TCaoZuoYuanSZForm", Open::Modal, true},
    {"N51", "操作员密码修改", 0, "TModifyPWForm", Open::Modal, true},
    {"N54", "更换操作员", 0, "TJiaoBanForm", Open::Show, true},
    {nullptr, "会员密码修改", 0, nullptr, Open::Show, false},
};

} // namespace

// Adds one action: the caption is read as UTF-8 and the name as Latin-1, and the Tag is stored for
// ApplyRights. Tag 2, for example, starts hidden even when visible is true. An entry with tag 0
// and visible false stays hidden, because ApplyRights only touches tagged entries.
QAction* TMainForm::addEntry(QMenu* menu, const char* name, const char* caption, int tag, bool visible)
{
    QAction* entry = menu->addAction(QString::fromUtf8(caption));
    if (name)
        entry->setObjectName(QString::fromLatin1(name));
    RightsTags::setTag(entry, tag);
    // Entries with a Tag stay hidden until ApplyRights shows them.
    entry->setVisible(tag == 0 ? visible : false);
    return entry;
}

// Builds the system menu. The top-level entries are added directly, and four submenus come from
// the tables. Each entry that names a window opens it through showWindow or execWindow.
void TMainForm::buildMenu()
{
    m_systemMenu = new QMenu(this);
    m_systemMenu->setObjectName(QStringLiteral("PopupMenu1"));

    // Entries whose window is nullptr get no connection here.
    auto addAll = [this](QMenu* menu, const Entry* begin, const Entry* end) {
        for (const Entry* e = begin; e != end; ++e) {
            QAction* entry = addEntry(menu, e->name, e->caption, e->tag, e->visible);
            if (!e->window)
                continue;
            const QString window = QString::fromLatin1(e->window);
            if (e->open == Open::Modal)
                connect(entry, &QAction::triggered, this, [this, window] { execWindow(window); });
            else
                connect(entry, &QAction::triggered, this, [this, window] { showWindow(window); });
        }
    };
    // The submenu's menu gets name + "Menu" as objectName and its action gets the name itself, so
    // "N3" gives the "N3Menu" menu under the "N3" action. That submenu action carries no Tag.
    auto addSubmenu = [this, &addAll](const char* name, const char* caption, const Entry* begin, const Entry* end) {
        QMenu* sub = m_systemMenu->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
        addAll(sub, begin, end);
        return sub;
    };

    QAction* till = addEntry(m_systemMenu, "N1", "显示收银窗口", 0, true);
    connect(till, &QAction::triggered, this, [this] { showWindow(QStringLiteral("TShouYinForm")); });
    // Member management has right 1, so it stays hidden until ApplyRights.
    QAction* members = addEntry(m_systemMenu, "N2", "会员管理", 1, false);
    connect(members, &QAction::triggered, this, [this] { showWindow(QStringLiteral("THuiYuanForm")); });
    addSubmenu("N3", "查询统计", std::begin(queries), std::end(queries));
    addSubmenu("N4", "商品相关设置查询统计", std::begin(goods), std::end(goods));
    QMenu* toolsMenu = addSubmenu("N5", "系统工具", std::begin(tools), std::end(tools));
    addSubmenu("N6", "系统设置", std::begin(settings), std::end(settings));
    QAction* help = addEntry(m_systemMenu, "N7", "系统帮助", 0, true);
    connect(help, &QAction::triggered, this, [this] { HelpWindow::show(this); });
    QAction* about = addEntry(m_systemMenu, "N8", "关于本系统", 0, true);
    connect(about, &QAction::triggered, this, [this] { execWindow(QStringLiteral("TAboutForm")); });
    QAction* lock = addEntry(m_systemMenu, "N9", "锁定系统", 0, true);
    connect(lock, &QAction::triggered, this, &TMainForm::lockTill);
    QAction* exit = addEntry(m_systemMenu, "N10", "退出系统", 0, true);
    connect(exit, &QAction::triggered, this, &TMainForm::close);

    // The calculator is found among the tool entries by its name, N44, and started on a trigger.
    for (QAction* entry : toolsMenu->actions()) {
        if (entry->objectName() == QLatin1String("N44"))
            connect(entry, &QAction::triggered, this, [] { Calculator::start(); });
    }
}
