#pragma once

#include "network/GoodsTransfer.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QTableWidget;
class TDHSumForm;

// "商品调货": search the goods of every branch on the server, stage rows with a quantity,
// and save them as one transfer (see GoodsTransfer).
class TGoodsDHForm : public QWidget
{
    Q_OBJECT

public:
    // client gives the connection to the server, or nothing while disconnected.
    using ClientSource = std::function<std::optional<ServerClient>()>;

    explicit TGoodsDHForm(QWidget* parent = nullptr);
    ~TGoodsDHForm() override;

    void setClientSource(ClientSource source) { m_client = std::move(source); }
    TDHSumForm* quantityDialog() const { return m_quantityDialog; }

    void onSearch();          // 查询
    void onStage();           // 加入
    void onRemoveStaged();    // 删除
    void onRemoveAllStaged(); // 全部删除
    void onSave();            // 保存
    void onQuit();            // 退出

protected:
    void showEvent(QShowEvent* event) override;

private:
    GoodsTransfer& transfer();
    std::optional<ServerClient> client();
    void showStaged();

    QLineEdit* m_goodsNumber;
    QLineEdit* m_minimumStock;
    QTableWidget* m_foundGrid;
    QTableWidget* m_stagedGrid;
    TDHSumForm* m_quantityDialog;
    ClientSource m_client;
    QList<QVariantMap> m_found;
    std::unique_ptr<GoodsTransfer> m_transfer;
};
