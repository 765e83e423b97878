#pragma once

#include "goods/forms/FormSupport.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTableView;
class SizeColourGrid;
class SizeColourView;
class TableObject;

// The catalogue's goods panel "商品信息:": the goods' fields bound to one row of the goods
// table, the promotion and member price displays, and the model stock grid with its
// "增加"/"删除" buttons. The window decides what is shown; the panel shows it.
class GoodsPanel : public QGroupBox
{
    Q_OBJECT

public:
    GoodsPanel(TableObject* models, QWidget* parent = nullptr);

    RecordPanel& fields() { return m_fields; }
    QLineEdit* numberField() const { return m_number; }
    QTableView* modelGrid() const { return m_modelGrid; }
    ColumnProxy* modelProxy() const { return m_modelProxy; }
    QPushButton* addModelButton() const { return m_addModel; }
    QPushButton* removeModelButton() const { return m_removeModel; }
    QPushButton* sizeColourButton() const { return m_sizeColour; }
    QPushButton* tagButton() const { return m_tags; }
    SizeColourView* stockGrid() const { return m_stockGrid; }

    // Shows a row of the goods table (-1: nothing, the prices back at 0).
    void load(const TableObject* goods, int row);
    // Browsing: number and stock teal and read-only. Adding: the number is typed too.
    void setMode(bool editable, bool adding);
    void setModelColumnsEditable(bool editable);
    void setChoices(const QStringList& categories, const QStringList& units, const QStringList& models,
                    const QStringList& colours);
    // Hands a value still in a grid editor to the model rows.
    void commitModelEditor();

    // Price displays (handlers of the retail price and the two discounts).
    void onRetailPriceChanged();
    void onPromotionDiscountChanged();
    void onMemberDiscountChanged();

Q_SIGNALS:
    // A model name typed into the model column: (row of the model table, name).
    void modelNameEntered(int row, const QString& name);
    // A colour name typed or picked in the colour column.
    void colourNameEntered(int row, const QString& name);

private:
    void updatePromotionPrice();
    void updateMemberPrice();

    RecordPanel m_fields;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_stock = nullptr;
    QLineEdit* m_sold = nullptr;
    QLineEdit* m_retailPrice = nullptr;
    QLineEdit* m_promotionDiscount = nullptr;
    QLineEdit* m_memberDiscount = nullptr;
    QLabel* m_promotionPrice = nullptr;
    QLabel* m_memberPrice = nullptr;
    QComboBox* m_categoryCombo = nullptr;
    QStringListModel* m_categoryChoices = nullptr;
    QComboBox* m_unitCombo = nullptr;
    QTableView* m_modelGrid = nullptr;
    ColumnProxy* m_modelProxy = nullptr;
    PickListDelegate* m_modelPickList = nullptr;
    PickListDelegate* m_colourPickList = nullptr;
    QPushButton* m_sizeColour = nullptr;
    QPushButton* m_tags = nullptr;
    SizeColourGrid* m_stockCells = nullptr;
    SizeColourView* m_stockGrid = nullptr;
    QPushButton* m_addModel = nullptr;
    QPushButton* m_removeModel = nullptr;
};
