#pragma once

#include "goods/SizeColourModels.h"

#include <QDialog>
#include <optional>

class QListWidget;

// "尺码×色标": the sizes and colours a goods comes in, ticked in the two dictionaries; every
// size in every colour becomes one model row.
class SizeColourDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        QList<SizeColourModels::Entry> sizes;
        QList<SizeColourModels::Entry> colours;
    };

    SizeColourDialog(const QList<SizeColourModels::Entry>& sizes, const QList<SizeColourModels::Entry>& colours,
                     QWidget* parent = nullptr);

    // The ticked entries, or nothing when cancelled.
    static std::optional<Choice> choose(const QList<SizeColourModels::Entry>& sizes,
                                        const QList<SizeColourModels::Entry>& colours, QWidget* parent);
    Choice choice() const;

private:
    QList<SizeColourModels::Entry> m_sizes;
    QList<SizeColourModels::Entry> m_colours;
    QListWidget* m_sizeList;
    QListWidget* m_colourList;
};
