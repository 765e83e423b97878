#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class SizeColourGrid;
class SizeColourView;

// "库存情况查询": goods by a stock condition, or below their alarm quantity (also the
// low-stock check after login); below, the model rows of the goods under the cursor.
class TKuCunCXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TKuCunCXForm(QWidget* parent = nullptr);

    void FormShow();
    void onQuery(); // 查询
    // True when at least one goods meets the condition; false also when the typed number
    // was refused (with a message).
    bool queryStock();
    void showGoodsModels(); // the model rows of the goods under the cursor
    // After login: queries with the current settings; true (the window should open) when a
    // goods is below the condition. Opening it right after does not query again.
    bool checkAtLogin();

    QueryResultModel* model() const { return m_model; }
    QueryResultModel* models() const { return m_models; }
    SizeColourGrid* stockCells() const { return m_stockCells; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_byQuantity;
    QRadioButton* m_belowAlarm;
    QComboBox* m_comparison;
    QLineEdit* m_quantity;
    QComboBox* m_branches;
    QueryResultModel* m_model;
    QueryResultModel* m_models;
    QTableView* m_modelsView;
    SizeColourGrid* m_stockCells;
    SizeColourView* m_stockGrid;
    bool m_fresh = false; // the login check's result is still on screen
};
