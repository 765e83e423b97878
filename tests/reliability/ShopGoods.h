#pragma once

// The goods, models and cards the till tests sell from, in the shop connection's database:
// goods 1001, 1002 (barcode 6901002), 1003 with models, 2001 with models and 2002; cards
// 800001 (discount) and 800002 (points). pointsStep: one point per that much spent.
namespace ShopGoods {

void add(double pointsStep);

} // namespace ShopGoods
