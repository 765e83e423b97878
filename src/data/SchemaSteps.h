#pragma once

#include "data/SchemaChange.h"

#include <QList>
#include <QSqlDatabase>

// Data work a step does beside its schema changes, one named function each (MigrationWork).
using StepWork = void (*)(const QSqlDatabase&);

// A numbered migration step: it brings a database from version - 1 to version. Its schema
// changes are data; the work before them (a check that refuses duplicates a new unique key
// would meet, naming them) and after them (filling a new column) is a named function.
struct SchemaStep
{
    int version = 0;
    QList<SchemaChange> changes;
    StepWork before = nullptr;
    StepWork after = nullptr;
};

namespace SchemaSteps {

// Every step after the first version (step 1 creates Schema::firstVersionTables()), in
// order, numbered from 2 without a gap. Append new steps at the end; never edit a step that
// has shipped.
const QList<SchemaStep>& all();

} // namespace SchemaSteps
