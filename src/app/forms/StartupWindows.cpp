/*
 * Builds the start-up list of window factories, registers each one with the WindowRegistry in list
 * order, and connects the windows to each other once the registry reports that every entry has
 * been made. Each factory gets the StartupContext. Some create a window under the main window,
 * some go through MemberWindows by class name, and some return a dialog held by a window made
 * earlier (the sale screen or the goods window), so such entries must come after that window in
 * the list. Top-level windows that are not dialogs close on Escape unless keepsEscape names them.
 * The connect functions look each window up by class name and skip any that is absent.
 */
#include "app/forms/StartupWindows.h"

#include "app/DataModules.h"
#include "app/forms/AboutUnit.h"
#include "app/forms/CaoZuoYuanSZUnit.h"
#include "app/forms/JiaoBanUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/ModifyPWUnit.h"
#include "app/forms/OPUnit.h"
#include "app/forms/RightsTags.h"
#include "app/forms/ShiftWiring.h"
#include "app/forms/TillDevices.h"
#include "app/forms/WindowRegistry.h"
#include "cashier/forms/FuKuanFSUnit.h"
#include "cashier/forms/GengGaiDJUnit.h"
#include "cashier/forms/JYSaveUnit.h"
#include "cashier/forms/SYZFUnit.h"
#include "cashier/forms/SelReportUnit.h"
#include "cashier/forms/ShangPinCXUnit.h"
#include "cashier/forms/PrinterSettingsForm.h"
#include "cashier/forms/ShouYinUnit.h"
#include "cashier/forms/ShuaKaUnit.h"
#include "cashier/forms/XuanXHUnit.h"
#include "common/Session.h"
#include "common/UserError.h"
#include "common/forms/EscapeKey.h"
#include "data/forms/XiTongSZUnit.h"
#include "goods/forms/catalogue/ShangPinUnit.h"
#include "goods/forms/dictionaries/DianNameSZUnit.h"
#include "goods/forms/dictionaries/FenDianSZUnit.h"
#include "goods/forms/dictionaries/GYSSZUnit.h"
#include "goods/forms/dictionaries/SJKSZUnit.h"
#include "goods/forms/dictionaries/SPDWSZUnit.h"
#include "goods/forms/dictionaries/SPDWSZUnit1.h"
#include "goods/forms/dictionaries/SPXHSZUnit.h"
#include "goods/forms/dictionaries/SeBiaoSZUnit.h"
#include "goods/forms/dictionaries/ServerSetUnit.h"
#include "goods/forms/dictionaries/XFSMSZUnit.h"
#include "goods/forms/dictionaries/YuanGongGLUnit.h"
#include "goods/forms/import/ImportSPUnit.h"
#include "goods/forms/slips/HuoDanCXUnit.h"
#include "goods/forms/slips/JinTuiHuoCXUnit.h"
#include "goods/forms/slips/JinTuiHuoRLUnit.h"
#include "goods/forms/stocktake/KuCunPDUnit.h"
#include "goods/forms/stocktake/PDDCXUnit.h"
#include "goods/forms/tags/PriceTagForm.h"
#include "members/forms/MemberWindows.h"
#include "network/ChainQueryClient.h"
#include "network/forms/DHSumUnit.h"
#include "network/forms/GoodsDHUnit.h"
#include "network/forms/NetModelUnit.h"
#include "network/forms/RegSerUnit.h"
#include "network/forms/TimeUpdateUnit.h"
#include "queries/forms/ChaXunTJUnit.h"
#include "queries/forms/DQBCQKUnit.h"
#include "queries/forms/JiaoBanJLCXUnit.h"
#include "queries/forms/OPLogCXUnit.h"
#include "queries/forms/DGXSCXUnit.h"
#include "queries/forms/KuCunCXUnit.h"
#include "queries/forms/SPSDPMUnit.h"
#include "queries/forms/SPXSJYFXUnit.h"
#include "queries/forms/SYDJCXUnit.h"
#include "queries/forms/ShouYinTJUnit.h"
#include "queries/forms/XiaoFeiCXUnit.h"
#include "queries/forms/XiaoFeiUnit.h"
#include "tools/forms/ShuJuBFUnit.h"
#include "tools/forms/ShuJuHFUnit.h"
#include "tools/forms/ShuJuQLUnit.h"
#include "tools/forms/XTCSHUnit.h"

#include <QDialog>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

namespace {

using Factory = QObject* (*)(const StartupContext&);

// The sale screen creates its own dialogs; their places in the start-up list hold those.
template <class Dialog> QObject* tillDialog(const StartupContext& c, Dialog* (TShouYinForm::*accessor)() const)
{
    // While a factory runs the registry makes nothing further, so this lookup sees only earlier
    // entries; TShouYinForm is second in the list, so every entry using this helper finds it if it
    // was made.
    auto* till = c.registry.get<TShouYinForm>(QStringLiteral("TShouYinForm"));
    // When the sale screen is absent or is not a TShouYinForm, this returns nullptr and the entry
    // stays empty, showing nothing.
    return till ? (till->*accessor)() : nullptr;
}

// Passes the class name as text, so one helper serves every member window; what gets built for
// each name is decided by MemberWindows::create.
QObject* memberWindow(const StartupContext& c, const char* className)
{
    return MemberWindows::create(QString::fromLatin1(className), c.mainWindow, c.modules.BaseInfoDM());
}

// Only captureless lambdas convert to the Factory function pointer, which is why no factory in the
// list captures anything and each takes everything from the StartupContext.
struct Entry
{
    // The registry key; the connect functions below look windows up by these exact strings.
    const char* className;
    Factory create; // nullptr: an empty entry, which shows nothing
};

// The start-up list. Plugging a window in is one line: its factory in its place.
const Entry startupList[] = {
    {"THuiYuanForm", [](const StartupContext& c) { return memberWindow(c, "THuiYuanForm"); }},
    {"TShouYinForm",
     [](const StartupContext& c) -> QObject* { return new TShouYinForm(c.mainWindow, c.modules.ShangPinCXDM()); }},
    {"TShangPinForm",
     [](const StartupContext& c) -> QObject* {
         return new TShangPinForm(c.modules.ShangPinGLDM(), c.modules.BaseInfoDM(), c.mainWindow);
     }},
    {"TXiaoFeiForm", [](const StartupContext& c) -> QObject* { return new TXiaoFeiForm(c.mainWindow); }},
    {"TShouKaForm", [](const StartupContext& c) { return memberWindow(c, "TShouKaForm"); }},
    {"TXiuGaiKaForm", [](const StartupContext& c) { return memberWindow(c, "TXiuGaiKaForm"); }},
    {"TCunKuanForm", [](const StartupContext& c) { return memberWindow(c, "TCunKuanForm"); }},
    {"TJinYongForm", [](const StartupContext& c) { return memberWindow(c, "TJinYongForm"); }},
    {"TGuoHuForm", [](const StartupContext& c) { return memberWindow(c, "TGuoHuForm"); }},
    {"TXianJinJLForm", [](const StartupContext& c) { return memberWindow(c, "TXianJinJLForm"); }},
    {"TPLShouKaForm", [](const StartupContext& c) { return memberWindow(c, "TPLShouKaForm"); }},
    {"TJLJiFenForm", [](const StartupContext& c) { return memberWindow(c, "TJLJiFenForm"); }},
    {"TKJJiFenForm", [](const StartupContext& c) { return memberWindow(c, "TKJJiFenForm"); }},
    {"TXiaoFeiLSForm", [](const StartupContext& c) { return memberWindow(c, "TXiaoFeiLSForm"); }},
    {"TJinTuiHuoRLForm", [](const StartupContext& c) -> QObject* { return new TJinTuiHuoRLForm(c.mainWindow); }},
    {"TFuKuanFSForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::FuKuanFSForm); }},
    {"TShuaKaForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::ShuaKaForm); }},
    {"TShangPinCXForm",
     [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::ShangPinCXForm); }},
    {"TXuanXHForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::XuanXHForm); }},
    {"TGengGaiDJForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::GengGaiDJForm); }},
    {"TJiaoBanForm", [](const StartupContext& c) -> QObject* { return new TJiaoBanForm(c.mainWindow); }},
    {"TXiaoFeiCXForm", [](const StartupContext& c) -> QObject* { return new TXiaoFeiCXForm(c.mainWindow); }},
    {"TJinTuiHuoCXForm", [](const StartupContext& c) -> QObject* { return new TJinTuiHuoCXForm(c.mainWindow); }},
    {"TChaXunTJForm", [](const StartupContext& c) -> QObject* { return new TChaXunTJForm(c.mainWindow); }},
    {"TXiTongSZForm",
     [](const StartupContext& c) -> QObject* { return new TXiTongSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"PrinterSettingsForm", [](const StartupContext& c) -> QObject* { return new PrinterSettingsForm(c.mainWindow); }},
    {"PriceTagForm", [](const StartupContext& c) -> QObject* { return new PriceTagForm(c.mainWindow); }},
    {"TShuJuBFForm", [](const StartupContext& c) -> QObject* { return new TShuJuBFForm(c.mainWindow); }},
    {"THuoDanCXForm", [](const StartupContext& c) -> QObject* { return new THuoDanCXForm(c.mainWindow); }},
    {"TSPDWSZForm",
     [](const StartupContext& c) -> QObject* { return new TSPDWSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TSeBiaoSZForm",
     [](const StartupContext& c) -> QObject* { return new TSeBiaoSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TSPXHSZForm",
     [](const StartupContext& c) -> QObject* { return new TSPXHSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TGYSSZForm",
     [](const StartupContext& c) -> QObject* { return new TGYSSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TKuCunPDForm", [](const StartupContext& c) -> QObject* { return new TKuCunPDForm(c.mainWindow); }},
    {"TPDDCXForm", [](const StartupContext& c) -> QObject* { return new TPDDCXForm(c.mainWindow); }},
    {"TSYDJCXForm", [](const StartupContext& c) -> QObject* { return new TSYDJCXForm(c.mainWindow); }},
    {"TKuCunCXForm", [](const StartupContext& c) -> QObject* { return new TKuCunCXForm(c.mainWindow); }},
    {"THYXFSDPMForm", [](const StartupContext& c) { return memberWindow(c, "THYXFSDPMForm"); }},
    {"TSPSDPMForm", [](const StartupContext& c) -> QObject* { return new TSPSDPMForm(c.mainWindow); }},
    {"TDGXSCXForm", [](const StartupContext& c) -> QObject* { return new TDGXSCXForm(c.mainWindow); }},
    {"TSPXSJYFXForm", [](const StartupContext& c) -> QObject* { return new TSPXSJYFXForm(c.mainWindow); }},
    {"TShuJuHFForm", [](const StartupContext& c) -> QObject* { return new TShuJuHFForm(c.mainWindow); }},
    {"TShuJuQLForm", [](const StartupContext& c) -> QObject* { return new TShuJuQLForm(c.mainWindow); }},
    {"TXTCSHForm", [](const StartupContext& c) -> QObject* { return new TXTCSHForm(c.mainWindow); }},
    {"TYuanGongGLForm",
     [](const StartupContext& c) -> QObject* { return new TYuanGongGLForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TXFSMSZForm",
     [](const StartupContext& c) -> QObject* { return new TXFSMSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TSPDWSZForm1",
     [](const StartupContext& c) -> QObject* { return new TSPDWSZForm1(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TKFKTCSZForm", [](const StartupContext& c) { return memberWindow(c, "TKFKTCSZForm"); }},
    {"TSJKSZForm",
     [](const StartupContext& c) -> QObject* { return new TSJKSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TModifyPWForm", [](const StartupContext& c) -> QObject* { return new TModifyPWForm(c.mainWindow); }},
    {"TModifyHYPWForm", [](const StartupContext& c) { return memberWindow(c, "TModifyHYPWForm"); }},
    {"TShouKaForm1", [](const StartupContext& c) { return memberWindow(c, "TShouKaForm1"); }},
    {"TCaoZuoYuanSZForm",
     [](const StartupContext& c) -> QObject* { return new TCaoZuoYuanSZForm(c.modules.XTGJDM(), c.mainWindow); }},
    {"TCiKaCXForm", [](const StartupContext& c) { return memberWindow(c, "TCiKaCXForm"); }},
    {"TShuaKaZETJForm", [](const StartupContext& c) { return memberWindow(c, "TShuaKaZETJForm"); }},
    {"TXiaoFeiFQTJForm", [](const StartupContext& c) { return memberWindow(c, "TXiaoFeiFQTJForm"); }},
    {"TShouYinTJForm", [](const StartupContext& c) -> QObject* { return new TShouYinTJForm(c.mainWindow); }},
    {"TTiChengTJForm", [](const StartupContext& c) { return memberWindow(c, "TTiChengTJForm"); }},
    {"TJiaoBanJLCXForm", [](const StartupContext& c) -> QObject* { return new TJiaoBanJLCXForm(c.mainWindow); }},
    {"TOPLogCXForm", [](const StartupContext& c) -> QObject* { return new TOPLogCXForm(c.mainWindow); }},
    {"TDQBCQKForm", [](const StartupContext& c) -> QObject* { return new TDQBCQKForm(c.mainWindow); }},
    {"TShengRiTXForm", [](const StartupContext& c) { return memberWindow(c, "TShengRiTXForm"); }},
    {"TJLJiFenForm1", [](const StartupContext& c) { return memberWindow(c, "TJLJiFenForm1"); }},
    {"TSYZFForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::SYZFForm); }},
    {"TJYSaveForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::JYSaveForm); }},
    {"TOPForm", [](const StartupContext& c) -> QObject* { return new TOPForm(c.mainWindow); }},
    {"TFenDianForm",
     [](const StartupContext& c) -> QObject* { return new TFenDianForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TDianNameSZForm",
     [](const StartupContext& c) -> QObject* { return new TDianNameSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TServerSetForm",
     [](const StartupContext& c) -> QObject* { return new TServerSetForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TNetModelForm", [](const StartupContext& c) -> QObject* { return new TNetModelForm(c.mainWindow); }},
    {"TTimeUpdateForm", [](const StartupContext& c) -> QObject* { return new TTimeUpdateForm(c.mainWindow); }},
    {"TTimeUpdateDM", nullptr},
    {"TGoodsDHForm", [](const StartupContext& c) -> QObject* { return new TGoodsDHForm(c.mainWindow); }},
    {"TGoodsDHDM", nullptr},
    {"TDHSumForm",
     [](const StartupContext& c) -> QObject* {
         // TDHSumForm comes after TGoodsDHForm in the list, so the goods window already exists
         // when this runs; its quantity dialog is returned rather than a new window.
         auto* goods = c.registry.get<TGoodsDHForm>(QStringLiteral("TGoodsDHForm"));
         return goods ? goods->quantityDialog() : nullptr;
     }},
    {"TRegSerForm", [](const StartupContext& c) -> QObject* { return new TRegSerForm(c.mainWindow); }},
    {"TImportSPForm",
     [](const StartupContext& c) -> QObject* { return new TImportSPForm(c.modules.ShangPinGLDM(), c.mainWindow); }},
    {"TConnRemoteDM", nullptr},
    {"TAboutForm", [](const StartupContext& c) -> QObject* { return new TAboutForm(c.mainWindow); }},
    {"TSelReportForm", [](const StartupContext& c) -> QObject* { return new TSelReportForm(c.mainWindow); }},
};

// Slips, stocktaking and the maintenance windows: the goods lookup behind their "F" buttons,
// the windows they open, and rights on their buttons.
void connectStockWindows(const WindowRegistry& registry, QWidget* mainWindow)
{
    // A pointer to the registry is captured by the closures below; this relies on the registry
    // outliving every connection, as noted in connectWindows.
    const WindowRegistry* windows = &registry;
    // One lookup is shared by all four stock windows. The previous selection is cleared before
    // exec, so a code from an earlier pick comes back only if the dialog sets it again; with no
    // lookup dialog it yields an empty code.
    const auto lookup = [windows]() -> QString {
        auto* dialog = windows->get<TShangPinCXForm>(QStringLiteral("TShangPinCXForm"));
        if (!dialog)
            return QString();
        dialog->SelectedGoodsCode.clear();
        dialog->exec();
        return dialog->SelectedGoodsCode;
    };
    // Kept for later: the slipConfirmed refresh and the rights list below both use it, and each
    // checks it for null.
    auto* entry = registry.get<TJinTuiHuoRLForm>(QStringLiteral("TJinTuiHuoRLForm"));
    if (entry) {
        entry->setGoodsLookup(lookup);
        // The entry window is the connection context, so the handler is dropped when that window
        // is destroyed.
        QObject::connect(entry, &TJinTuiHuoRLForm::slipQueryRequested, entry, [windows, entry] {
            // Opened from the catalogue the entry window is modal; the slip query then has to
            // be modal above it, or it could not be used until the entry window closes.
            QWidget* query = windows->window(QStringLiteral("THuoDanCXForm"));
            if (!query)
                return;
            // For example, when the catalogue opened the entry window through exec it is modal, so
            // the query becomes ApplicationModal; when it was opened from the menu, the query
            // becomes NonModal.
            const Qt::WindowModality wanted = entry->isModal() ? Qt::ApplicationModal : Qt::NonModal;
            // The window is hidden before its modality changes because Qt only applies a new
            // modality when the window is shown again; it is hidden only when the modality
            // actually differs.
            if (query->windowModality() != wanted) {
                query->hide();
                query->setWindowModality(wanted);
            }
            windows->show(QStringLiteral("THuoDanCXForm"));
        });
    }
    if (auto* lineQuery = registry.get<TJinTuiHuoCXForm>(QStringLiteral("TJinTuiHuoCXForm")))
        lineQuery->setGoodsLookup(lookup);
    auto* count = registry.get<TKuCunPDForm>(QStringLiteral("TKuCunPDForm"));
    if (count) {
        count->setGoodsLookup(lookup);
        QObject::connect(count, &TKuCunPDForm::countQueryRequested, count,
                         [windows] { windows->show(QStringLiteral("TPDDCXForm")); });
    }
    if (auto* countQuery = registry.get<TPDDCXForm>(QStringLiteral("TPDDCXForm")))
        countQuery->setGoodsLookup(lookup);
    // The catalogue is needed by three connections and the rights list; every use is guarded by
    // this null check.
    auto* catalogue = registry.get<TShangPinForm>(QStringLiteral("TShangPinForm"));
    if (catalogue) {
        QObject::connect(catalogue, &TShangPinForm::purchaseSlipsRequested, catalogue, [windows] {
            const QString name = QStringLiteral("TJinTuiHuoRLForm");
            QWidget* w = windows->window(name);
            // A visible entry window is only brought to the front, so its modality is not changed
            // while it is open. Otherwise exec opens it modally, which is what the slip query
            // handler above detects through isModal.
            if (w && w->isVisible())
                windows->show(name); // already open from the menu
            else
                windows->exec(name);
        });
        QObject::connect(catalogue, &TShangPinForm::purchaseQueryRequested, catalogue,
                         [windows] { windows->show(QStringLiteral("TJinTuiHuoCXForm")); });
        // A confirmed slip or an ended count shows in the open catalogue at once: its node is
        // shown again, as moving back to it would (typed edits are saved first).
        const auto refresh = [catalogue] {
            if (catalogue->isVisible() && catalogue->tree()->currentItem())
                catalogue->showNode(catalogue->tree()->currentItem());
        };
        // The catalogue is the context of these connections, so they end when the catalogue is
        // destroyed; they are made only for source windows that exist.
        if (entry)
            QObject::connect(entry, &TJinTuiHuoRLForm::slipConfirmed, catalogue, refresh);
        if (count)
            QObject::connect(count, &TKuCunPDForm::countEnded, catalogue, refresh);
    }
    if (auto* restore = registry.get<TShuJuHFForm>(QStringLiteral("TShuJuHFForm"))) {
        // Every other window closes first; one that keeps itself open stops the restore.
        restore->setWindowCloser([windows, restore] {
            // Walks every registered name in list order. An entry that is empty, is the restore
            // window itself, or is hidden is skipped.
            for (const QString& name : windows->classNames()) {
                QWidget* w = windows->window(name);
                // close() returns false when a window refuses its close event; the walk then stops
                // and reports false. Windows closed before that one stay closed.
                if (w && w != restore && w->isVisible() && !w->close())
                    return false;
            }
            return true;
        });
    }
    // The till's open receipt number, basket and staff list came from the replaced database.
    if (auto* restore = registry.get<TShuJuHFForm>(QStringLiteral("TShuJuHFForm"))) {
        // The restored signal is connected only when both the restore window and the sale screen
        // exist.
        if (auto* till = registry.get<TShouYinForm>(QStringLiteral("TShouYinForm")))
            QObject::connect(restore, &TShuJuHFForm::restored, till, &TShouYinForm::databaseReplaced);
    }
    // The rights of the main window also hold for the buttons of these windows.
    if (auto* main = qobject_cast<TMainForm*>(mainWindow)) {
        // A restored database brings its own operators' rights.
        if (auto* restore = registry.get<TShuJuHFForm>(QStringLiteral("TShuJuHFForm")))
            QObject::connect(restore, &TShuJuHFForm::restored, main,
                             [main] { main->ApplyRights(Session::instance().operatorName()); });
        // The pointers are taken now and captured by value; any that were absent stay null and are
        // skipped when rights are applied.
        QList<QWidget*> tagged{catalogue, entry, count};
        // Each time the main window applies rights, the same AccessRights are applied to the
        // tagged buttons of the catalogue, entry and count windows.
        QObject::connect(main, &TMainForm::rightsApplied, main, [tagged](const AccessRights& rights) {
            for (QWidget* w : tagged) {
                if (w)
                    RightsTags::applyToButtons(w, rights);
            }
        });
    }
}

// Opens the advanced query window for a grid; empty when that window is not there.
AdvancedQuery advancedQuery(const WindowRegistry& registry)
{
    // QPointer makes the returned callable do nothing if the window is destroyed after wiring.
    // When the window is absent, an empty value is returned, and the callers' if tests treat it as
    // no advanced query.
    QPointer<TChaXunTJForm> advanced = registry.get<TChaXunTJForm>(QStringLiteral("TChaXunTJForm"));
    if (!advanced)
        return {};
    return [advanced](QTableView* grid) {
        if (advanced)
            advanced->openFor(grid);
    };
}

// The query windows' goods lookup ("F") and the catalogue's "商品销售查询".
void connectQueryWindows(const WindowRegistry& registry, QWidget* mainWindow)
{
    // Guarded with QPointer, so pick returns an empty code if the lookup dialog is destroyed
    // later.
    QPointer<TShangPinCXForm> lookup = registry.get<TShangPinCXForm>(QStringLiteral("TShangPinCXForm"));
    auto pick = [lookup]() -> QString {
        if (!lookup)
            return {};
        lookup->SelectedGoodsCode.clear();
        lookup->exec();
        return lookup->SelectedGoodsCode;
    };
    // Each name is cast to QueryWindow; a missing entry, or one that is not a QueryWindow, is
    // skipped without notice.
    for (const char* name : {"TXiaoFeiCXForm", "TDGXSCXForm", "TSPXSJYFXForm"}) {
        if (auto* window = registry.get<QueryWindow>(QString::fromLatin1(name)))
            window->setGoodsLookup(pick);
    }
    auto* details = registry.get<TXiaoFeiCXForm>(QStringLiteral("TXiaoFeiCXForm"));
    auto* catalogue = registry.get<TShangPinForm>(QStringLiteral("TShangPinForm"));
    if (details && catalogue) {
        // The main window is the connection context. The details window is shown, raised and
        // activated, but not restored from minimized as bringToFront would do.
        QObject::connect(catalogue, &TShangPinForm::salesQueryRequested, mainWindow, [details] {
            details->show();
            details->raise();
            details->activateWindow();
        });
    }
    // Head office: the chain's four queries go to the server this program is connected to.
    if (QPointer<TNetModelForm> network = registry.get<TNetModelForm>(QStringLiteral("TNetModelForm"))) {
        const RemoteQuery remote = [network](const QString& provider, const QJsonObject& criteria) {
            // A destroyed network window counts the same as having no client.
            const std::optional<ServerClient> client = network ? network->client() : std::nullopt;
            if (!client)
                throw UserError(QStringLiteral("需要连接网络才能查询到各分店数据!"));
            return ChainQueryClient::ask(*client, provider, criteria);
        };
        // Each name that is missing or not a QueryWindow is skipped, as in the goods-lookup loop
        // above.
        for (const char* name : {"TXiaoFeiForm", "TXiaoFeiCXForm", "TKuCunCXForm", "TSPSDPMForm", "TJiaoBanJLCXForm"}) {
            if (auto* window = registry.get<QueryWindow>(QString::fromLatin1(name)))
                window->setRemoteQuery(remote);
        }
    }
    // "高级": the advanced query over the window's grid.
    if (AdvancedQuery open = advancedQuery(registry)) {
        if (auto* statistics = registry.get<TXiaoFeiForm>(QStringLiteral("TXiaoFeiForm")))
            statistics->setAdvancedQuery(open);
        if (auto* receipts = registry.get<TSYDJCXForm>(QStringLiteral("TSYDJCXForm")))
            receipts->setAdvancedQuery(open);
    }
}

// Windows that use each other, once all exist.
void connectWindows(const WindowRegistry& registry, QWidget* mainWindow)
{
    if (auto* till = registry.get<TShouYinForm>(QStringLiteral("TShouYinForm"))) {
        // bringToFront also restores the main window if the cashier minimized it.
        QObject::connect(till, &TShouYinForm::mainWindowRequested, mainWindow,
                         [mainWindow] { WindowRegistry::bringToFront(mainWindow); });
        // The registry lives as long as the program (owned by the shell).
        const WindowRegistry* windows = &registry;
        QObject::connect(till, &TShouYinForm::handoverRequested, mainWindow,
                         [windows] { windows->show(QStringLiteral("TJiaoBanForm")); });
    }
    // setEditor may receive nullptr when TOPForm is absent or is not a TOPForm.
    if (auto* operators = registry.get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm")))
        operators->setEditor(registry.get<TOPForm>(QStringLiteral("TOPForm")));
    if (auto* network = registry.get<TNetModelForm>(QStringLiteral("TNetModelForm"))) {
        // Either part may be nullptr when its entry is missing.
        network->setParts(registry.get<TRegSerForm>(QStringLiteral("TRegSerForm")),
                          registry.get<TTimeUpdateForm>(QStringLiteral("TTimeUpdateForm")));
        // findChild searches by object name, so either argument is nullptr when the main window
        // has no child of that name and type.
        network->attach(mainWindow->findChild<QPushButton*>(QStringLiteral("Button9")),
                        mainWindow->findChild<QLabel*>(QStringLiteral("Label8")));
        auto* main = qobject_cast<TMainForm*>(mainWindow);
        // Without a TMainForm there is no network toggle and no N57 menu action; the goods window
        // still gets its client source.
        if (main)
            main->setNetworkToggle([network] { network->toggleConnection(); });
        auto* goods = registry.get<TGoodsDHForm>(QStringLiteral("TGoodsDHForm"));
        if (goods)
            goods->setClientSource([network] { return network->client(); });
        if (QAction* entry = main ? main->systemMenu()->findChild<QAction*>(QStringLiteral("N57")) : nullptr)
            QObject::connect(entry, &QAction::triggered, network, [network, goods] { network->openTransfer(goods); });
    }
    if (auto* catalogue = registry.get<TShangPinForm>(QStringLiteral("TShangPinForm")))
        catalogue->setImportWindow(registry.get<TImportSPForm>(QStringLiteral("TImportSPForm")));
    connectStockWindows(registry, mainWindow);
    // The name lookup captures the registry by reference, which again relies on the registry
    // living as long as the program.
    MemberWindows::link([&registry](const QString& name) { return registry.object(name); }, advancedQuery(registry));
    connectQueryWindows(registry, mainWindow);
    ShiftWiring::wire(registry, mainWindow);
    TillDevices::attachCustomerDisplay(registry);
}

} // namespace

// Whole work screens that keep Escape for themselves or leave it to their own fields; the
// till's confirmation waits for Enter alone.
static bool keepsEscape(const QString& className)
{
    // Built once on first call, then only read.
    static const QStringList names = {QStringLiteral("TShouYinForm"), QStringLiteral("TShangPinForm"),
                                      QStringLiteral("THuiYuanForm"), QStringLiteral("TJYSaveForm")};
    return names.contains(className);
}

void createStartupWindows(WindowRegistry& registry, const StartupContext& context)
{
    for (const Entry& entry : startupList) {
        // Stays empty for an entry with no factory, so addPending records an empty entry that
        // nothing will create.
        std::function<QObject*()> create;
        if (entry.create)
            create = [factory = entry.create, context, name = QString::fromLatin1(entry.className)] {
                QObject* made = factory(context);
                // Every other window closes on Escape, as dialogs do by themselves.
                auto* window = qobject_cast<QWidget*>(made);
                // For example, a top-level window that is not a QDialog and not named by
                // keepsEscape gets Escape-to-close. TShouYinForm is named, so it keeps Escape, and
                // any QDialog is skipped. A child widget is skipped by isWindow.
                if (window && window->isWindow() && !qobject_cast<QDialog*>(window) && !keepsEscape(name))
                    EscapeKey::closesWindow(window);
                return made;
            };
        // Registration order is creation order, which is what lets later factories find the
        // windows they depend on.
        registry.addPending(QString::fromLatin1(entry.className), std::move(create));
    }
    QWidget* mainWindow = context.mainWindow;
    // When no entry had a factory, the registry is already complete and the connections are made
    // at once; otherwise they wait until the last pending window is made.
    registry.whenComplete([&registry, mainWindow] { connectWindows(registry, mainWindow); });
}
