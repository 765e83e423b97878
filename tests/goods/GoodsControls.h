#pragma once

// The object names of the goods windows' controls, by what each control is. The windows
// keep their historical object names; the tests say what they press and type into.

// "商品档案管理" and its goods panel.
namespace CatalogueControls {
inline constexpr const char* addCategory = "Button1";
inline constexpr const char* deleteCategory = "Button2";
inline constexpr const char* addGoods = "Button3";
inline constexpr const char* deleteGoods = "Button4";
inline constexpr const char* save = "Button5";
inline constexpr const char* purchaseSlips = "Button6";
inline constexpr const char* purchaseQuery = "Button8";
inline constexpr const char* importGoods = "Button10";
inline constexpr const char* exit = "Button11";
inline constexpr const char* addModel = "Button12";
inline constexpr const char* deleteModel = "Button13";
inline constexpr const char* categoryName = "DBEdit2";
inline constexpr const char* categoryDescription = "DBEdit3";
inline constexpr const char* goodsNumber = "DBEdit4";
inline constexpr const char* barcode = "DBEdit5";
inline constexpr const char* categoryChoice = "DBComboBox1";
inline constexpr const char* goodsName = "DBEdit6";
inline constexpr const char* stock = "DBEdit8";
inline constexpr const char* retailPrice = "DBEdit10";
inline constexpr const char* promotionDiscount = "DBEdit11";
inline constexpr const char* memberDiscount = "DBEdit12";
inline constexpr const char* alarmQuantity = "DBEdit15";
inline constexpr const char* earnsPoints = "DBCheckBox1";
inline constexpr const char* onPromotion = "DBCheckBox2";
inline constexpr const char* modelGrid = "DBGridEh1";
inline constexpr const char* promotionPrice = "PromotionPrice";
inline constexpr const char* memberPrice = "MemberPrice";
} // namespace CatalogueControls

// "导入商品".
namespace ImportControls {
inline constexpr const char* chooseFile = "Button1";
inline constexpr const char* start = "Button2";
inline constexpr const char* cancel = "Button3";
inline constexpr const char* fileName = "Edit1";
} // namespace ImportControls

// The dictionary windows built on one grid window (units, models, suppliers, branches,
// servers, upgrade levels), and the fields of those with an edit panel.
namespace DictionaryControls {
inline constexpr const char* add = "Button1";
inline constexpr const char* remove = "Button2";
inline constexpr const char* save = "Button3";
inline constexpr const char* exit = "Button4";
inline constexpr const char* grid = "DBGrid1";
inline constexpr const char* supplierNumber = "DBEdit1";
inline constexpr const char* supplierName = "DBEdit2";
inline constexpr const char* supplierTelephone = "DBEdit4";
inline constexpr const char* supplierRemark = "DBEdit10";
inline constexpr const char* branchName = "DBEdit2";
inline constexpr const char* branchRemark = "Memo1";
inline constexpr const char* serverHost = "DBEdit1";
inline constexpr const char* serverAddress = "DBEdit2";
} // namespace DictionaryControls

// "员工管理".
namespace StaffControls {
inline constexpr const char* add = "Button1";
inline constexpr const char* save = "Button2";
inline constexpr const char* remove = "Button3";
inline constexpr const char* exit = "Button5";
inline constexpr const char* staffNumber = "DBEdit1";
inline constexpr const char* name = "DBEdit2";
inline constexpr const char* birthday = "DateTimePicker1";
inline constexpr const char* list = "DBGridEh1";
} // namespace StaffControls

// "店名设置".
namespace ShopNameControls {
inline constexpr const char* confirm = "Button1";
inline constexpr const char* cancel = "Button2";
inline constexpr const char* apply = "Button3";
inline constexpr const char* branchList = "ListBox1";
} // namespace ShopNameControls

// "进退货管理": a receiving or returning slip typed in.
namespace SlipEntryControls {
inline constexpr const char* confirm = "Button1";
inline constexpr const char* deleteLine = "Button2";
inline constexpr const char* slips = "Button3";
inline constexpr const char* cancel = "Button4";
inline constexpr const char* exit = "Button5";
inline constexpr const char* saveLine = "Button6";
inline constexpr const char* lookUpGoods = "Button7";
inline constexpr const char* enteredBy = "Edit1";
inline constexpr const char* code = "Edit2";
inline constexpr const char* quantity = "Edit3";
inline constexpr const char* price = "Edit4";
inline constexpr const char* kind = "ComboBox1";
inline constexpr const char* lines = "DBGridEh1";
} // namespace SlipEntryControls

// "商品进退货查询": the slip lines by goods.
namespace SlipLineQueryControls {
inline constexpr const char* query = "Button1";
inline constexpr const char* lookUpGoods = "Button4";
inline constexpr const char* goodsNumber = "Edit3";
} // namespace SlipLineQueryControls

// "库存盘点" and its query.
namespace StocktakeControls {
inline constexpr const char* endCount = "Button1";
inline constexpr const char* countRecords = "Button4";
inline constexpr const char* batch = "Label2";
inline constexpr const char* code = "Edit1";
inline constexpr const char* count = "Edit2";
} // namespace StocktakeControls

namespace CountQueryControls {
inline constexpr const char* query = "Button1";
inline constexpr const char* batch = "Edit1";
} // namespace CountQueryControls
