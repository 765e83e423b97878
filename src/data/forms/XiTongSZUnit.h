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

    void FormShow();     // loads every row into the controls
    void Button1Click(); // folder chooser
    void Button2Click(); // drawer test
    void Button3Click(); // clear the counted marks of all goods
    void Button6Click(); // save every row and close
    void Button7Click(); // close without saving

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
    QCheckBox* m_CheckBox1;
    QCheckBox* m_CheckBox2;
    QCheckBox* m_CheckBox3;
    QCheckBox* m_CheckBox4;
    QCheckBox* m_CheckBox5;
    QCheckBox* m_CheckBox6;
    QCheckBox* m_CheckBox7;
    QCheckBox* m_CheckBox8;
    QCheckBox* m_CheckBox9;
    QCheckBox* m_CheckBox10;
    QCheckBox* m_CheckBox11;
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLineEdit* m_Edit3;
    QLineEdit* m_Edit4;
    QLineEdit* m_Edit5;
    QLineEdit* m_Edit6;
    QLineEdit* m_Edit7;
    QLineEdit* m_Edit8;
    QSpinBox* m_Edit9;
    QComboBox* m_ComboBox1;
    QComboBox* m_ComboBox2;
    QComboBox* m_ComboBox3;
    QComboBox* m_ComboBox4;
    QComboBox* m_ComboBox5;
    QDateEdit* m_DateTimePicker1;
    QDateEdit* m_DateTimePicker2;
    QPushButton* m_Button1;
    QPushButton* m_Button2;
    QPushButton* m_Button3;
    QPushButton* m_Button4;
    QPushButton* m_Button5;
    QPushButton* m_Button6;
    QPushButton* m_Button7;
};
