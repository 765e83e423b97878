#include "data/DictionaryKeysStep.h"
#include "data/Migrations.h"

// The schema changes after the first version, oldest first. Append new steps at the end;
// never edit a step that has shipped.
namespace Migrations {

const QList<MigrationStep>& laterSteps()
{
    static const QList<MigrationStep> steps = {
        DictionaryKeysStep::make(),
    };
    return steps;
}

} // namespace Migrations
