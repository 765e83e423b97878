/*
 * Exercises the operator administration, operator editor, password change, parameters and handover
 * dialogs, each case on its own TestShop and AppShell with the forms fetched from the shell's
 * registry by name. Dialogs a button opens modally are answered by QTimer::singleShot lambdas
 * queued just before the press; they fire inside the modal loop, and their flags are read once
 * press returns. ShiftAnswers answers the handover's count and report the same way. Message boxes
 * are checked through expectLast or MessageBox::takeShown, and results straight in the database
 * through shop.count, Sql::scalar and OperatorService.
 */
#include "ShellCase.h"
#include "ShiftAnswers.h"

using namespace ShellKit;

// Operator administration, the password change, the parameters dialog and their keyboard.
class TestOperatorForms : public QObject, private ShellCase
{
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { finish(); }

    void operatorAdministration()
    {
        TestShop shop;
        // An ordinary operator holding right 1 only, added before the shell is built; with the two
        // administrators it is row 2 of the form.
        addOperator(QStringLiteral("店员"), QString(), {1});
        AppShell shell(shop.home());
        Session::instance().setOperatorName(admin);
        auto* form = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        QVERIFY(form);
        form->FormShow();
        QList<QCheckBox*> boxes;
        // CheckBox1 to CheckBox53 in order, so boxes[i] stands for right i+1: boxes[21] is the box
        // with tag 22 and boxes[52] the one for right 53.
        for (int r = 1; r <= 53; ++r)
            boxes << child<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(r));
        QCOMPARE(boxes[21]->text(), QStringLiteral("参数设置"));
        QCOMPARE(RightsTags::tag(boxes[21]), 22);

        // The shop's administrator: every right shown, none changeable one by one.
        form->selectRow(0);
        for (QCheckBox* box : boxes) {
            QVERIFY(box->isChecked());
            QVERIFY(!box->isEnabled());
        }
        press(form, OperatorsButtons::selectNone); // reaches disabled boxes too
        // The save writes what the boxes hold, here none, even for the administrator.
        press(form, OperatorsButtons::saveRights);
        expectLast(QStringLiteral("保存权限成功"));
        QVERIFY(OperatorService::rightsOf(admin).isEmpty());
        press(form, OperatorsButtons::remove); // does nothing to a special operator
        // The administrator's row is still there after the remove.
        QCOMPARE(shop.count("OP_TAB", "XM = ?", {admin}), 1);

        // An ordinary operator.
        form->selectRow(2);
        // The operator's right 1 shows checked, and enabled since he is not a special operator.
        QVERIFY(boxes[0]->isChecked() && boxes[0]->isEnabled());
        boxes[0]->setChecked(false);
        boxes[21]->setChecked(true);
        boxes[52]->setChecked(true);
        press(form, OperatorsButtons::saveRights);
        // Right 1 taken away and 22 and 53 given leave exactly those two; the dropped right is
        // kept once in RIGHT_TAB_DEL.
        QCOMPARE(OperatorService::rightsOf(QStringLiteral("店员")), (QList<int>{22, 53}));
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = ? AND R_ID = 1", {QStringLiteral("店员")}), 1);
        // Removing moves the operator: no row left in OP_TAB, one copy in OP_TAB_DEL.
        press(form, OperatorsButtons::remove);
        QCOMPARE(shop.count("OP_TAB", "XM = ?", {QStringLiteral("店员")}), 0);
        QCOMPARE(shop.count("OP_TAB_DEL", "XM = ?", {QStringLiteral("店员")}), 1);
    }

    void operatorEditorFromTheAdministrationDialog()
    {
        TestShop shop;
        AppShell shell(shop.home());
        Session::instance().setOperatorName(admin);
        auto* form = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        auto* editor = shell.registry().get<TOPForm>(QStringLiteral("TOPForm"));
        form->FormShow();

        // "取消" drops the pending new row.
        QTimer::singleShot(0, editor, [editor] { child<QPushButton>(editor, "Button2")->click(); });
        press(form, OperatorsButtons::add);
        // Still only the fresh shop's two operators: the pending row was dropped.
        QCOMPARE(shop.count("OP_TAB"), 2);

        bool stayedOpen = false;
        // stayedOpen is captured by reference; the lambda finishes before press returns, so it is
        // set when checked.
        QTimer::singleShot(0, editor, [editor, &stayedOpen] {
            child<QLineEdit>(editor, "Edit1")->setText(QStringLiteral("新人"));
            child<QLineEdit>(editor, "Edit3")->setText(QStringLiteral("a"));
            child<QLineEdit>(editor, "Edit4")->setText(QStringLiteral("b"));
            child<QPushButton>(editor, "Button1")->click();
            // The mismatch of "a" and "b" leaves the editor shown with its refusal, so the lambda
            // can set Edit4 to "a" and confirm again in the same loop.
            stayedOpen =
                editor->isVisible() && MessageBox::lastText() == QStringLiteral("密码与核对密码不一致，请检查");
            s_expected << MessageBox::lastText();
            child<QLineEdit>(editor, "Edit4")->setText(QStringLiteral("a"));
            child<QPushButton>(editor, "Button1")->click();
        });
        press(form, OperatorsButtons::add);
        QVERIFY(stayedOpen);
        // The new operator is stored with QYBH 0.
        QCOMPARE(shop.count("OP_TAB", "XM = ? AND QYBH = 0", {QStringLiteral("新人")}), 1);
        QVERIFY(OperatorService::checkPassword(QStringLiteral("新人"), QStringLiteral("a")));

        // The operator on duty renamed: the main window and every later record take the new name.
        Session::instance().setOperatorName(QStringLiteral("新人"));
        // Row 2 is 新人 now, after the two administrators.
        form->selectRow(2);
        QTimer::singleShot(0, editor, [editor] {
            child<QLineEdit>(editor, "Edit1")->setText(QStringLiteral("新同事"));
            child<QPushButton>(editor, "Button1")->click();
        });
        press(form, OperatorsButtons::edit);
        // The renamed operator was the one on duty, so the session takes the new name.
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("新同事"));
        // Put back so the rest of the case acts as admin.
        Session::instance().setOperatorName(admin);

        // A special operator's name cannot be edited; the stored password is never shown.
        form->selectRow(0);
        bool nameLocked = false;
        QTimer::singleShot(0, editor, [editor, &nameLocked] {
            // One flag holds both checks, taken before 取消 closes the editor.
            nameLocked =
                !child<QLineEdit>(editor, "Edit1")->isEnabled() && child<QLineEdit>(editor, "Edit3")->text().isEmpty();
            child<QPushButton>(editor, "Button2")->click();
        });
        press(form, OperatorsButtons::edit);
        QVERIFY(nameLocked);

        // The shop's administrator does not edit the head office's one.
        form->selectRow(1);
        press(form, OperatorsButtons::edit); // returns at once: no editor is shown
        QVERIFY(!editor->isVisible());
    }

    void passwordChangeDialog()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TModifyPWForm>(QStringLiteral("TModifyPWForm"));
        form->show();
        // Edit2 "新" and Edit3 "旧" differ, so the first refusal is the mismatch, before the old
        // password is looked at.
        child<QComboBox>(form, "ComboBox1")->setCurrentText(admin);
        child<QLineEdit>(form, "Edit2")->setText(QStringLiteral("新"));
        child<QLineEdit>(form, "Edit3")->setText(QStringLiteral("旧"));
        press(form, passwordChangeOk);
        expectLast(QStringLiteral("新密码与确认密码不一致，请检查"));
        child<QLineEdit>(form, "Edit3")->setText(QStringLiteral("新"));
        // With both new fields at "新", the wrong old password "x" is what the next press refuses.
        child<QLineEdit>(form, "Edit1")->setText(QStringLiteral("x"));
        press(form, passwordChangeOk);
        expectLast(QStringLiteral("旧密码输入错误，请检查"));
        // The fresh shop's administrator has an empty password, so a cleared old field is the
        // right one.
        child<QLineEdit>(form, "Edit1")->clear();
        press(form, passwordChangeOk);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(OperatorService::checkPassword(admin, QStringLiteral("新")));
        QVERIFY(!OperatorService::checkPassword(admin, QString()));
    }

    void parametersDialog()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        QVERIFY(form);
        // The value is bound, so its apostrophe reaches the table as typed.
        Sql::exec(QStringLiteral("UPDATE PARAMS_TAB SET VALUE1 = ? WHERE P_ID = 6"), {QStringLiteral("小店'铺")});
        // Every row starts as 已更新, so 待更新 afterwards counts only rows the dialog wrote.
        Sql::exec(QStringLiteral("UPDATE PARAMS_TAB SET UP_STATE = '已更新'"));
        form->show(); // loads the rows
        QCOMPARE(child<QLineEdit>(form, "Edit2")->text(), QStringLiteral("小店'铺"));
        QVERIFY(child<QCheckBox>(form, "CheckBox8")->isChecked());
        // Edit7's "100" and ComboBox2's "pos58" are the fresh shop's values.
        QCOMPARE(child<QLineEdit>(form, "Edit7")->text(), QStringLiteral("100"));
        QCOMPARE(child<QComboBox>(form, "ComboBox2")->currentText(), QStringLiteral("pos58"));

        // Every other change is valid, so the amount's "50元" is the only refusal.
        child<QLineEdit>(form, "Edit7")->setText(QStringLiteral("50元"));
        child<QCheckBox>(form, "CheckBox10")->setChecked(true);
        child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2009, 7, 1));
        child<QDateEdit>(form, "DateTimePicker2")->setDate(QDate(2009, 7, 31));
        child<QComboBox>(form, "ComboBox2")->setCurrentText(QStringLiteral("epson220(210)"));
        auto* minutes = child<QLineEdit>(form, "Edit9");
        // Selected first, so the typed "15" replaces the field instead of being added to it.
        minutes->selectAll();
        QTest::keyClicks(minutes, QStringLiteral("15"));
        // A number parameter refuses text: the dialog stays, nothing is written.
        press(form, SettingsButtons::save);
        expectLast(QStringLiteral("“每消费金额”必须是数字：50元"));
        QVERIFY(form->isVisible());
        // The refused field is left with its text selected, so the next typing replaces it.
        QCOMPARE(child<QLineEdit>(form, "Edit7")->selectedText(), QStringLiteral("50元"));
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), 0);
        // Rules switched off read none of their numbers: they are kept as typed.
        child<QCheckBox>(form, "CheckBox8")->setChecked(false);
        // CheckBox8 off keeps Edit7's "50元" and CheckBox6 off keeps Edit6's "七", which parameters
        // 13 and 11 then show.
        child<QCheckBox>(form, "CheckBox6")->setChecked(false);
        child<QLineEdit>(form, "Edit6")->setText(QStringLiteral("七"));
        press(form, SettingsButtons::save);
        QVERIFY(!form->isVisible());
        // VALUE1 to VALUE3 joined with '/', a null turned into an empty string: "epson220(210)//"
        // means only VALUE1 is set.
        auto row = [](int id) {
            return Sql::scalar(QStringLiteral("SELECT VALUE1 || '/' || IFNULL(VALUE2, '') || '/' || IFNULL(VALUE3, '') "
                                              "FROM PARAMS_TAB WHERE P_ID = ?"),
                               {id})
                .toString();
        };
        // Parameter 13: 否 from the switched-off box, "50元" kept as typed, and the third value "10"
        // as the dialog held it.
        QCOMPARE(row(13), QStringLiteral("否/50元/10"));
        // CheckBox10's 是 with both dates written as yyyy-MM-dd.
        QCOMPARE(row(16), QStringLiteral("是/2009-07-01/2009-07-31"));
        QCOMPARE(row(5), QStringLiteral("epson220(210)//"));
        QCOMPARE(row(6), QStringLiteral("小店'铺//"));
        QCOMPARE(row(19), QStringLiteral("15//"));
        QCOMPARE(row(11), QStringLiteral("否/七/"));
        // Every parameter row, changed or not, is marked 待更新 on 确定.
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), shop.count("PARAMS_TAB"));

        // "取消" writes nothing.
        form->show();
        child<QLineEdit>(form, "Edit2")->setText(QStringLiteral("别的"));
        // 取消 leaves parameter 6 at the name saved before.
        press(form, SettingsButtons::cancel);
        QCOMPARE(row(6), QStringLiteral("小店'铺//"));
    }

    // A parameter without its row keeps what its controls show and gets no row on "确定";
    // the others are saved as usual.
    void missingParameterRowIsNotCreated()
    {
        TestShop shop;
        // Parameter 13 is gone before the shell and its dialog exist.
        Sql::exec(QStringLiteral("DELETE FROM PARAMS_TAB WHERE P_ID = 13"));
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        // Set before show; with no row 13 the field is not reloaded and keeps "55".
        child<QLineEdit>(form, "Edit7")->setText(QStringLiteral("55"));
        form->show();
        QCOMPARE(child<QLineEdit>(form, "Edit7")->text(), QStringLiteral("55"));
        child<QLineEdit>(form, "Edit2")->setText(QStringLiteral("新店名"));
        press(form, SettingsButtons::save);
        QVERIFY(!form->isVisible());
        // 确定 adds no row for 13, while parameter 6 is still saved.
        QCOMPARE(shop.count("PARAMS_TAB", "P_ID = 13"), 0);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT VALUE1 FROM PARAMS_TAB WHERE P_ID = 6")).toString(),
                 QStringLiteral("新店名"));
    }

    void clearingStocktakeMarks()
    {
        TestShop shop;
        // Two goods, both marked counted and 已更新, under different QYBH values.
        Sql::exec(QStringLiteral("INSERT INTO SP_INFO(BH, QYBH, MC, SFPD, UP_STATE) VALUES('1', 0, 'a', 1, '已更新')"));
        Sql::exec(QStringLiteral("INSERT INTO SP_INFO(BH, QYBH, MC, SFPD, UP_STATE) VALUES('2', 5, 'b', 1, '已更新')"));
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        // The queued no answers the question, so both marks stay.
        MessageBox::queueAnswer(false);
        press(form, SettingsButtons::clearCountedMarks);
        QCOMPARE(shop.count("SP_INFO", "SFPD = 1"), 2);
        MessageBox::queueAnswer(true);
        press(form, SettingsButtons::clearCountedMarks);
        // Both presses' boxes: the first question, the second question and 清除成功, three in all.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).caption, QStringLiteral("询问"));
        QCOMPARE(shown.at(0).text, QStringLiteral("确定清除所有商品的盘点标志"));
        QCOMPARE(shown.at(2).text, QStringLiteral("清除成功"));
        // Both goods, whatever their QYBH, are cleared and marked 待更新.
        QCOMPARE(shop.count("SP_INFO", "SFPD = 0 AND UP_STATE = '待更新'"), 2);
    }

    void numberParametersRefuseText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        // Each row gives the field, the text typed and the exact refusal, which ends with the
        // input after the colon.
        QTest::newRow("days") << "Edit6"
                              << "abc"
                              << "“提醒天数”必须是整数：abc";
        // "2.5" is a number but not a whole one, so the days refuse it.
        QTest::newRow("days fraction") << "Edit6"
                                       << "2.5"
                                       << "“提醒天数”必须是整数：2.5";
        QTest::newRow("amount") << "Edit7"
                                << "abc"
                                << "“每消费金额”必须是数字：abc";
        // Zero is a number but breaks the greater-than-0 rule, which has its own text.
        QTest::newRow("amount zero") << "Edit7"
                                     << "0"
                                     << "“每消费金额”必须大于0：0";
        QTest::newRow("amount nan") << "Edit7"
                                    << "nan"
                                    << "“每消费金额”必须是数字：nan";
        QTest::newRow("points empty") << "Edit8"
                                      << ""
                                      << "“奖积分”必须是数字：";
        // "-1" gets the not-a-number text, not a range message.
        QTest::newRow("points negative") << "Edit8"
                                         << "-1"
                                         << "“奖积分”必须是数字：-1";
    }

    void numberParametersRefuseText()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TestShop shop;
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        form->show();
        auto* edit = child<QLineEdit>(form, field);
        edit->selectAll();
        // typed replaces the selected old value.
        QTest::keyClicks(edit, typed);
        if (typed.isEmpty())
            edit->clear();
        press(form, SettingsButtons::save);
        expectLast(refusal);
        QVERIFY(form->isVisible());
        // No parameter row is marked 待更新 after a refusal.
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), 0);
    }

    // Enter walks the operator editor and confirms on the last field; typing starts in
    // the first one.
    void operatorEditorByKeyboard()
    {
        TestShop shop;
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        Session::instance().setOperatorName(admin);
        auto* form = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        auto* editor = shell.registry().get<TOPForm>(QStringLiteral("TOPForm"));
        form->FormShow();
        QString firstFocus;
        QTimer::singleShot(0, editor, [editor, &firstFocus] {
            // Activating the editor lets QApplication::focusWidget name the field where typing
            // starts.
            QApplication::setActiveWindow(editor);
            firstFocus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // ASCII goes through keyClick and other characters as text-only Key_unknown events;
            // the closing Return moves to the next field or, on the last, confirms.
            auto type = [](const QString& text) {
                for (const QChar c : text) {
                    if (c.unicode() < 128)
                        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                    else
                        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                            Qt::NoModifier);
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            };
            // Name 夜班, note 周末 (stored as BZ), then password and confirmation "p1"; the fourth
            // Return confirms.
            type(QStringLiteral("夜班"));
            type(QStringLiteral("周末"));
            type(QStringLiteral("p1"));
            type(QStringLiteral("p1"));
            // If the editor is still open, 取消 ends its modal loop so press returns and the checks
            // below fail instead of hanging.
            if (editor->isVisible())
                child<QPushButton>(editor, "Button2")->click();
        });
        press(form, OperatorsButtons::add);
        QCOMPARE(firstFocus, QStringLiteral("Edit1"));
        QCOMPARE(shop.count("OP_TAB", "XM = ? AND BZ = ?", {QStringLiteral("夜班"), QStringLiteral("周末")}), 1);
        QVERIFY(OperatorService::checkPassword(QStringLiteral("夜班"), QStringLiteral("p1")));
    }

    // After a refused password the typed text is selected, so the next typing replaces it.
    void refusedPasswordsAreSelected()
    {
        TestShop shop;
        // An operator with password "pw" and no rights.
        addOperator(QStringLiteral("晚班"), QStringLiteral("pw"), {});
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        shell.mainWindow()->logIn(admin);

        auto* change = shell.registry().get<TModifyPWForm>(QStringLiteral("TModifyPWForm"));
        change->show();
        QApplication::setActiveWindow(change);
        QVERIFY(QTest::qWaitForWindowActive(change));
        child<QComboBox>(change, "ComboBox1")->setCurrentText(QStringLiteral("晚班"));
        auto* old = child<QLineEdit>(change, "Edit1");
        old->setFocus();
        // "xx" goes in the old password; Return moves on through "n1" as new and "n1" as
        // confirmation, and the last Return confirms, where the old password is refused.
        for (const char* typed : {"xx", "n1", "n1"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        expectLast(QStringLiteral("旧密码输入错误，请检查"));
        QVERIFY(old->hasFocus());
        // Focus back in the old password with "xx" selected, so typing "pw" gives "pw", not
        // "xxpw".
        QCOMPARE(old->selectedText(), QStringLiteral("xx"));
        QTest::keyClicks(old, QStringLiteral("pw"));
        QCOMPARE(old->text(), QStringLiteral("pw"));
        QTest::keyClick(old, Qt::Key_Return); // on to the new password, then the confirmation
        // The new and confirmation fields still hold "n1": one Return moves to the confirmation,
        // the next confirms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(change->result(), int(QDialog::Accepted));
        QVERIFY(OperatorService::checkPassword(QStringLiteral("晚班"), QStringLiteral("n1")));

        // The handover: Enter in the password takes over; a refusal selects what was typed.
        auto* handover = shell.registry().get<TJiaoBanForm>(QStringLiteral("TJiaoBanForm"));
        handover->show();
        QApplication::setActiveWindow(handover);
        QVERIFY(QTest::qWaitForWindowActive(handover));
        child<QComboBox>(handover, "ComboBox1")->setCurrentText(QStringLiteral("晚班"));
        auto* password = child<QLineEdit>(handover, "Edit1");
        // "pw" is no longer 晚班's password after the change, so Enter is refused.
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::keyClick(password, Qt::Key_Return);
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        QCOMPARE(password->selectedText(), QStringLiteral("pw"));
        // Typed over the selection, the field holds "n1" alone.
        QTest::keyClicks(password, QStringLiteral("n1"));
        // Queued before the Return, since taking over opens the count as a modal dialog; it is
        // answered with "0" counted, then the report is accepted.
        ShiftAnswers::count(QStringLiteral("0"));
        QTest::keyClick(password, Qt::Key_Return);
        // The handover closed and the session now runs as 晚班.
        QVERIFY(!handover->isVisible());
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
    }
};

// QTEST_MAIN builds a widget application, which the dialogs shown here need.
QTEST_MAIN(TestOperatorForms)
#include "tst_operator_forms.moc"
