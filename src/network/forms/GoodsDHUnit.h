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
    TDHSumForm* quantityDialog() const { return m_DHSumForm; }

    void Button1Click(); // 查询
    void Button2Click(); // 加入
    void Button3Click(); // 删除
    void Button4Click(); // 全部删除
    void Button5Click(); // 保存
    void Button6Click(); // 退出

protected:
    void showEvent(QShowEvent* event) override;

private:
    GoodsTransfer& transfer();
    std::optional<ServerClient> client();
    void showStaged();

    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QTableWidget* m_DBGrid1;
    QTableWidget* m_DBGrid2;
    TDHSumForm* m_DHSumForm;
    ClientSource m_client;
    QList<QVariantMap> m_found;
    std::unique_ptr<GoodsTransfer> m_transfer;
};
