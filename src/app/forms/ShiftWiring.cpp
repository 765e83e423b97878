/*
 * Ties the shift book to the operator and the main window. A shift is begun for each non-empty
 * operator name Session announces, and for the one on duty at wiring time. The main window's
 * closed signal ends any shift uncounted. The handover window gets a check that closes the running
 * shift after the drawer is counted. The registry overload wires only when the main window is a
 * TMainForm, and it uses the default dialogs as prompts.
 */
#include "app/forms/ShiftWiring.h"

#include "app/forms/JiaoBanUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/WindowRegistry.h"
#include "common/Session.h"
#include "common/forms/ErrorDisplay.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "queries/ShiftBook.h"

#include <QDebug>

namespace ShiftWiring {

void wire(TJiaoBanForm* handover, TMainForm* main, Prompts prompts)
{
    const auto begin = [main](const QString& name) {
        if (!name.isEmpty())
            ErrorDisplay::run(main, [&] { ShiftBook(Sql::db()).begin(name); });
    };
    QObject::connect(&Session::instance(), &Session::operatorChanged, main, begin);
    // The windows may be wired after the first login.
    begin(Session::instance().operatorName());
    QObject::connect(main, &TMainForm::closed, main, [] {
        // The program is ending: a failure here must not keep it from closing.
        try {
            ShiftBook(Sql::db()).endUncounted();
        } catch (const DbError& e) {
            qWarning() << "shift not closed at exit:" << e.text();
        }
    });
    // Without a handover window, only the start and end of shifts are wired.
    if (!handover)
        return;
    handover->setBeforeHandover([handover, prompts](const QString& next) {
        // Taking over as oneself hands nothing over.
        if (!next.isEmpty() && next == Session::instance().operatorName())
            return true;
        bool handed = false;
        ErrorDisplay::run(handover, [&] {
            const ShiftBook book(Sql::db());
            if (!book.running()) {
                handed = true;
                return;
            }
            const std::optional<ShiftCount> count = prompts.count(handover);
            // A cancelled count leaves handed false and the shift open.
            if (!count)
                return;
            const Shift closed = book.close(count->counted, count->floatLeft);
            handed = true;
            prompts.report(closed, handover);
        });
        return handed;
    });
}

void wire(const WindowRegistry& registry, QWidget* mainWindow)
{
    if (auto* main = qobject_cast<TMainForm*>(mainWindow))
        wire(registry.get<TJiaoBanForm>(QStringLiteral("TJiaoBanForm")), main);
}

} // namespace ShiftWiring
