#pragma once

// The "counted" mark of goods rows (SP_INFO.SFPD), set by stocktaking.
namespace StocktakeMarks {

// Clears the mark on every goods row of every branch and marks those rows for upload.
// Returns the number of rows touched. Throws DbError.
int clearAll();

} // namespace StocktakeMarks
