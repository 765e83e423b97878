#pragma once

#include <QString>
#include <QStringList>

// What the first-run window asks a new shop.
struct FirstRunAnswers
{
    QString adminPassword; // both administrators; empty leaves them without one
    QString shopName;      // empty keeps the name
    QString address;
    QString telephone;
    QString printerDevice; // empty keeps the device
    QString printerKind;   // parameter 5: one of FirstRun::printerKinds()
    bool demo = false;     // the demo goods, cards and staff
};

// The first hour of a new shop: a shop nobody has set up yet (no operator has a password,
// the branch still has its default name, no goods) is offered a short set-up before the login. Done
// or skipped, it is never offered again (retail-pos.ini [firstRun] done).
namespace FirstRun {

bool isNeeded();
void markDone();

// Writes the answers: the demo first (it brings its own shop name), then the passwords, the
// branch's name, address and telephone (this shop's QY_TAB row, DNSZ_TAB and the receipt's
// "单位名称"), and the printer kind, in one transaction; the device goes to retail-pos.ini.
// Marks the first run done. Throws DbError; nothing of the transaction is then written.
void apply(const FirstRunAnswers& answers);

QStringList printerKinds(); // "pos58", "epson220(210)", "普通打印机"

} // namespace FirstRun
