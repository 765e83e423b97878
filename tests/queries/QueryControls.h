#pragma once

// The query windows' controls, by their object names, for the tests that type and press.
namespace QueryControls {

// Every window's criteria bar.
inline const char* const FromDate = "DateTimePicker1";
inline const char* const Branches = "ComboBox2";

// "消费统计"
inline const char* const StatisticsFind = "Button1"; // 查找(&F)
// "消费记录查询"
inline const char* const DetailsCategory = "ComboBox3";
inline const char* const DetailsGoodsNumber = "Edit1";
inline const char* const DetailsFind = "Button2"; // 查找
// "库存情况查询"
inline const char* const StockByQuantity = "RadioButton1";
inline const char* const StockQuantity = "Edit1";
// "商品销售时段排名"
inline const char* const RankingOrder = "ComboBox1";
inline const char* const RankingTop = "Edit1";
// "导购销售查询"
inline const char* const AssistantQuery = "Button2";        // 查询
inline const char* const AssistantDetails = "RadioButton2"; // 明细

// "查询窗口", the advanced query
inline const char* const ConditionField = "ComboBox1";
inline const char* const ConditionOperator = "ComboBox2";
inline const char* const ConditionValue = "Edit1";
inline const char* const AddCondition = "Button1";        // 添加
inline const char* const RemoveAllConditions = "Button2"; // 全部
inline const char* const RemoveCondition = "Button3";     // 删除
inline const char* const ApplyConditions = "Button4";     // 确定
inline const char* const QuitConditions = "Button5";      // 退出
inline const char* const AddedConditions = "ListBox1";
inline const char* const FreshQuery = "RadioButton1";  // 从新查询
inline const char* const NarrowQuery = "RadioButton2"; // 上次结果中查询

} // namespace QueryControls
