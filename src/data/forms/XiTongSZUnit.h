#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TBaseInfoDM;

// The shop's settings ("系统参数设置"): one control group per PARAMS_TAB row, loaded from
// TB_PARAMS each time the window is shown and written back row by row on "确定".
class TXiTongSZForm : public QDialog
{
    Q_OBJECT

public:
    explicit TXiTongSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);

    void FormShow();             // loads every row into the controls
    void onBrowseBackupFolder(); // folder chooser
    void onTestDrawer();         // drawer test
    void onClearCountedMarks();  // clear the counted marks of all goods
    void onSave();               // save every row and close
    void onCancel();             // close without saving

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void loadRow(int row);
    void saveRow(int row);
    // Empty when every number field holds a number; otherwise the refusal, with the
    // field focused and its text selected.
    QString checkNumbers();

    TBaseInfoDM* m_dm;
    QCheckBox* m_autoBackup;
    QCheckBox* m_cardHotKey;
    QCheckBox* m_cashDrawer;
    QCheckBox* m_printAfterSave;
    QCheckBox* m_printAccountCopy;
    QCheckBox* m_birthdayReminder;
    QCheckBox* m_stockAlarm;
    QCheckBox* m_points;
    QCheckBox* m_customerDisplay;
    QCheckBox* m_promotion;
    QCheckBox* m_promotionExcludesGoods;
    QLineEdit* m_backupFolder;
    QLineEdit* m_shopName;
    QLineEdit* m_firstFooter;
    QLineEdit* m_secondFooter;
    QLineEdit* m_defaultNote;
    QLineEdit* m_birthdayDays;
    QLineEdit* m_pointsSpend;
    QLineEdit* m_pointsAward;
    QSpinBox* m_replicationMinutes;
    QComboBox* m_cardHotKeyName;
    QComboBox* m_receiptPrinter;
    QComboBox* m_rounding;
    QComboBox* m_displayPort;
    QComboBox* m_settingSlot;
    QDateEdit* m_promotionFrom;
    QDateEdit* m_promotionTo;
    QPushButton* m_browseButton;
    QPushButton* m_drawerTestButton;
    QPushButton* m_clearCountedButton;
    QPushButton* m_promotionPricesButton;
    QPushButton* m_clearPromotionButton;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
