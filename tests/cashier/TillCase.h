/*
 * Gives each test a till over a fresh shop: begin() fixes the clock, names the operator, makes the
 * shop, writes goods 1001 and 1002 and the return right, then opens a till; end() undoes it.
 * begin() has to run before add() or reopenTill(), since both go through m_till and the goods rows
 * need the shop.
 */
#pragma once

#include "TillFixture.h"
#include "cashier/Till.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "support/TestShop.h"

#include <memory>

// A till on a fresh shop with two goods, for the tests of its basket and its settlement.
class TillCase
{
protected:
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<Till> m_till;

    // Answers every model choice with the same index.
    static Till::ModelChooser pick(int index)
    {
        return [index](const QString&, const QVector<ModelRow>&) { return std::optional<int>(index); };
    }
    static Till::ModelChooser noModel()
    {
        return [](const QString&, const QVector<ModelRow>&) { return std::optional<int>(); };
    }
    // Uses noModel, so goods that need a model choice get no answer; the result is whatever
    // addGoodsLine returns.
    int add(const QString& code, int quantity = 1, int* stock = nullptr)
    {
        return m_till->addGoodsLine(code, quantity, noModel(), stock);
    }
    void reopenTill()
    {
        m_till = std::make_unique<Till>();
        m_till->openTransaction();
    }

    void begin()
    {
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
        Session::instance().setOperatorName(QStringLiteral("张三"));
        m_shop = std::make_unique<TestShop>();
        TillFixture::goods("1001", "6901001", "纯棉圆领T恤", 100, 20, 80, 70);
        TillFixture::goods("1002", "6901002", "直筒牛仔裤", 50, 10, 90, 60);
        TillFixture::grantReturnsWithoutReceipt(QStringLiteral("张三"));
        reopenTill();
    }
    void end()
    {
        // Dropped in the reverse of begin's order: till, shop, then clock.
        m_till.reset();
        m_shop.reset();
        Clock::reset();
    }
};
