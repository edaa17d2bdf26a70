#pragma once

// Report templates: the five built into the program, the user's own from ReportTemplate, the
// ticked entries of the model settings, and the single-module template.

#include "analysis/analysis_context.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

// An item of a template table or of the model settings' chapter tree: its item id as text
// ("1001" = chapter 1, section 1; "9000" = chapter 9's heading) and its title.
struct TTemplateItem {
    QString ItemId;
    QString Title;
};

// An item id that is no number of at least four digits.
class ETemplateItemId : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Chapter code and section index of an item id: the last three characters are the section, the
// leading ones the chapter. ETemplateItemId when the text does not read so.
std::pair<int, int> SplitTemplateItemId(const QString &ItemId);

// "GuanLiSP", "JingYinFX", "XianJinLL", "JingYingCG" and "CaiWuZK": their entries; any other name
// gives an empty template.
TNewCiXu BuiltInTemplate(const QString &Name);

// Whether the user has a default model of his own (rows with flag '1').
bool UserHasOwnTemplate(int UserId);

// The template of a name: a built-in one; for "System" the user's default-model rows (rows of
// every such model, each in its tree order) or, without any, the ticked items of the model
// settings in tree order; any other name gives an empty template. ETemplateItemId for an item id
// that does not read; database errors propagate.
TNewCiXu GetReportChapters(const QString &TemplateName, int UserId,
                           const std::function<QList<TTemplateItem>()> &TickedModelItems);

// The master tree's rows of one chapter (item ids Module000..Module999), in tree order.
TNewCiXu LoadModuleTemplate(int Module);
