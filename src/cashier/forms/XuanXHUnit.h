#pragma once

#include "cashier/TillTypes.h"

#include <QDialog>
#include <optional>

class QLabel;
class QTableWidget;

// The model chooser "请选择商品型号": the caller sets the name label and the rows; Enter in
// the grid or "确定" takes the row under the cursor.
class TXuanXHForm : public QDialog
{
    Q_OBJECT

public:
    explicit TXuanXHForm(QWidget* parent = nullptr);

    QLabel* goodsNameLabel() const { return m_goodsName; }
    void setRows(const QVector<ModelRow>& rows);
    // Shows the dialog modally; the chosen row or nothing when cancelled. An empty label
    // keeps the label's last text.
    std::optional<int> choose(const QString& label, const QVector<ModelRow>& rows);

    // The texts of the row under the cursor (empty for a null column).
    QString ModelNo;
    QString ModelName;
    QString ColourNo;
    QString ColourName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onCurrentRowChanged();

    QLabel* m_goodsName;
    QTableWidget* m_grid;
    QVector<ModelRow> m_rows;
};
