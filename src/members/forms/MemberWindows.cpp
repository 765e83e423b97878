/*
 * Builds the member windows by class name for the start-up list, links them to each other once all
 * exist, and provides the birthday check run after login. create picks a constructor from a name
 * table; link looks each window up by name, casts it and hands the pointers to the member window
 * and the query windows; birthdayCheck looks up the reminder window only when the check is called.
 */
#include "members/forms/MemberWindows.h"

#include "members/forms/CiKaCXUnit.h"
#include "members/forms/CunKuanUnit.h"
#include "members/forms/GuoHuUnit.h"
#include "members/forms/HYXFSDPMUnit.h"
#include "members/forms/HuiYuanUnit.h"
#include "members/forms/JLJiFenUnit1.h"
#include "members/forms/JinYongUnit.h"
#include "members/forms/KFKTCSZUnit.h"
#include "members/forms/KJJiFenUnit.h"
#include "members/forms/ModifyHYPWUnit.h"
#include "members/forms/PLShouKaUnit.h"
#include "members/forms/ShengRiTXUnit.h"
#include "members/forms/ShouKaUnit1.h"
#include "members/forms/ShuaKaZETJUnit.h"
#include "members/forms/TiChengTJUnit.h"
#include "members/forms/XianJinJLUnit.h"
#include "members/forms/XiaoFeiFQTJUnit.h"
#include "members/forms/XiaoFeiLSUnit.h"
#include "members/forms/XiuGaiKaUnit.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>

namespace MemberWindows {

QObject* create(const QString& className, QWidget* parent, TBaseInfoDM* baseInfo)
{
    using Factory = std::function<QObject*()>;
    // The table is rebuilt on each call; its lambdas capture parent and baseInfo by reference, and
    // the one chosen runs before the function returns.
    const QHash<QString, Factory> factories = {
        {QStringLiteral("THuiYuanForm"), [&] { return new THuiYuanForm(parent); }},
        {QStringLiteral("TShouKaForm"), [&] { return new TShouKaForm(parent); }},
        {QStringLiteral("TXiuGaiKaForm"), [&] { return new TXiuGaiKaForm(parent); }},
        {QStringLiteral("TCunKuanForm"), [&] { return new TCunKuanForm(parent); }},
        {QStringLiteral("TJinYongForm"), [&] { return new TJinYongForm(parent); }},
        {QStringLiteral("TGuoHuForm"), [&] { return new TGuoHuForm(parent); }},
        {QStringLiteral("TXianJinJLForm"), [&] { return new TXianJinJLForm(parent); }},
        {QStringLiteral("TPLShouKaForm"), [&] { return new TPLShouKaForm(parent); }},
        {QStringLiteral("TJLJiFenForm"), [&] { return new TJLJiFenForm(parent); }},
        {QStringLiteral("TKJJiFenForm"), [&] { return new TKJJiFenForm(parent); }},
        {QStringLiteral("TXiaoFeiLSForm"), [&] { return new TXiaoFeiLSForm(parent); }},
        {QStringLiteral("TKFKTCSZForm"), [&] { return new TKFKTCSZForm(baseInfo, parent); }},
        {QStringLiteral("TShouKaForm1"), [&] { return new TShouKaForm1(parent); }},
        {QStringLiteral("TCiKaCXForm"), [&] { return new TCiKaCXForm(parent); }},
        {QStringLiteral("TShuaKaZETJForm"), [&] { return new TShuaKaZETJForm(parent); }},
        {QStringLiteral("TXiaoFeiFQTJForm"), [&] { return new TXiaoFeiFQTJForm(parent); }},
        {QStringLiteral("THYXFSDPMForm"), [&] { return new THYXFSDPMForm(parent); }},
        {QStringLiteral("TTiChengTJForm"), [&] { return new TTiChengTJForm(parent); }},
        {QStringLiteral("TShengRiTXForm"), [&] { return new TShengRiTXForm(parent); }},
        {QStringLiteral("TJLJiFenForm1"), [&] { return new TJLJiFenForm1(parent); }},
        {QStringLiteral("TModifyHYPWForm"), [&] { return new TModifyHYPWForm(parent); }},
    };
    const auto it = factories.find(className);
    // An unknown name builds nothing and gives nullptr.
    return it == factories.end() ? nullptr : it.value()();
}

void link(const Lookup& lookup, const AdvancedQuery& advanced)
{
    auto get = [&](const char* name) { return lookup(QString::fromLatin1(name)); };
    // The history window is looked up once and handed to each of the four windows linked below;
    // when it does not exist they get a null pointer.
    auto* history = qobject_cast<TXiaoFeiLSForm*>(get("TXiaoFeiLSForm"));
    // Each block is skipped when its window was not created or is of another type, since
    // qobject_cast then gives nullptr.
    if (auto* members = qobject_cast<THuiYuanForm*>(get("THuiYuanForm"))) {
        THuiYuanForm::Windows w;
        w.issue = qobject_cast<TXiuGaiKaForm*>(get("TXiuGaiKaForm"));
        w.edit = qobject_cast<TShouKaForm1*>(get("TShouKaForm1"));
        // These slots hold the base type; a window under that name that is not a CardOperationForm
        // leaves its slot null.
        w.deposit = qobject_cast<CardOperationForm*>(get("TCunKuanForm"));
        w.disable = qobject_cast<CardOperationForm*>(get("TJinYongForm"));
        w.password = qobject_cast<CardOperationForm*>(get("TModifyHYPWForm"));
        w.transfer = qobject_cast<CardOperationForm*>(get("TGuoHuForm"));
        w.reward = qobject_cast<CardOperationForm*>(get("TXianJinJLForm"));
        w.batch = qobject_cast<TPLShouKaForm*>(get("TPLShouKaForm"));
        w.award = qobject_cast<CardOperationForm*>(get("TJLJiFenForm1"));
        w.deduct = qobject_cast<CardOperationForm*>(get("TKJJiFenForm"));
        w.history = history;
        w.advanced = advanced;
        members->setWindows(w);
    }
    if (auto* query = qobject_cast<TCiKaCXForm*>(get("TCiKaCXForm"))) {
        query->setHistoryWindow(history);
        query->setAdvanced(advanced);
    }
    if (auto* totals = qobject_cast<TShuaKaZETJForm*>(get("TShuaKaZETJForm"))) {
        totals->setHistoryWindow(history);
        totals->setAdvanced(advanced);
    }
    // The period totals window gets the history window only, no advanced query.
    if (auto* periods = qobject_cast<TXiaoFeiFQTJForm*>(get("TXiaoFeiFQTJForm")))
        periods->setHistoryWindow(history);
}

std::function<bool()> birthdayCheck(const Lookup& lookup)
{
    // The lookup is copied into the closure and run on each call, so the reminder may be created
    // after the check is made; a missing reminder gives false without calling FindBirthdays.
    return [lookup] {
        auto* reminder = qobject_cast<TShengRiTXForm*>(lookup(QStringLiteral("TShengRiTXForm")));
        return reminder && reminder->FindBirthdays();
    };
}

} // namespace MemberWindows
