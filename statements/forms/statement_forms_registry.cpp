#include "statement_forms_registry.h"

#include "batch_import_form.h"
#include "deletion_form.h"
#include "derivation_form.h"
#include "entry_form.h"
#include "export_form.h"
#include "merge_form.h"
#include "statement_grid_view.h"
#include "validation_form.h"

#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/forms/company_tree_view.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"

#include <limits>

namespace {

// A company without a node: no user is its creator.
constexpr int kNoCreator = std::numeric_limits<int>::min();

MainWindow *mainWindow(const THandOverCall &call)
{
    return qobject_cast<MainWindow *>(call.Owner);
}

std::optional<TNodeInfo> selectedNode(const MainWindow *window)
{
    return window ? CompanyNodeInfo(window->selectedCompanyNode()) : std::nullopt;
}

int creatorOf(const std::optional<TNodeInfo> &node)
{
    bool ok = false;
    const int creator = node ? node->userid.trimmed().toInt(&ok) : 0;
    return ok ? creator : kNoCreator;
}

// The current company (CurGroupCom, else the context's company) with the selected node's creator.
TStatementCompany currentCompany(const MainWindow *window)
{
    TStatementCompany company;
    if (const std::unique_ptr<TGroupCom> &group = CurGroupCom()) {
        company.Code = group->Code;
        company.Id = group->Id;
        company.Name = group->Name;
    } else {
        company.Code = analysisContext().CurCorpCode;
        company.Name = analysisContext().CurCorpName;
    }
    company.Creator = creatorOf(selectedNode(window));
    return company;
}

// The company of the selected tree node, named as the current company is.
TStatementCompany nodeCompany(const MainWindow *window)
{
    const std::optional<TNodeInfo> node = selectedNode(window);
    if (!node)
        return currentCompany(window);
    const QString name = CurGroupCom() ? CurGroupCom()->Name : node->CorpName;
    return TStatementCompany{node->Corpcode, QString::number(node->id), name, creatorOf(node)};
}

// The company the context names (CurCorpCode): the one the shared analysis settings work on.
TStatementCompany contextCompany(const MainWindow *window)
{
    TStatementCompany company = currentCompany(window);
    company.Code = analysisContext().CurCorpCode;
    company.Name = analysisContext().CurCorpName;
    return company;
}

THandOver onGrid(const stmtforms::WorkbookOutput &output, void (StatementGridView::*member)())
{
    return [output, member](THandOverCall &call) {
        if (MainWindow *window = mainWindow(call))
            (StatementGridView::of(window, output)->*member)();
    };
}

} // namespace

void RegisterStatementForms(const TStatementFormServices &services)
{
    const stmtforms::WorkbookOutput output = services.output;

    RegisterHandOver(QStringLiteral("TForm1.data"), onGrid(output, &StatementGridView::data));
    RegisterHandOver(QStringLiteral("TForm1.LoadGridYears"), onGrid(output, &StatementGridView::LoadGridYears));
    RegisterHandOver(QStringLiteral("TForm1.ComboBox1Change"), onGrid(output, &StatementGridView::tableChanged));
    RegisterHandOver(QStringLiteral("TForm1.mmclick"), onGrid(output, &StatementGridView::mmclick));
    RegisterHandOver(QStringLiteral("TForm3"), onGrid(output, &StatementGridView::Sjk_dbgridDblClick));

    // The totals a run made or left tell what the year held: said only to a user who may view it.
    RegisterBatchImportForms([](const THandOverCall &call) {
        const MainWindow *window = mainWindow(call);
        return !window || window->commandRightHeld(QStringLiteral("N66"));
    });
    RegisterHandOver(QStringLiteral("TForm_wirteto"), [](THandOverCall &call) {
        // The year's stored figures are shown only to a user who may view them (数据查看).
        const MainWindow *window = mainWindow(call);
        StatementEntryDialog form(currentCompany(window), call.Owner,
                                  !window || window->commandRightHeld(QStringLiteral("N66")));
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TForm23"), OneAtATime([output](THandOverCall &call) {
        ValidationDialog form(contextCompany(mainWindow(call)), output, call.Owner);
        form.exec();
    }));
    RegisterHandOver(QStringLiteral("TForm15"), [](THandOverCall &call) {
        DataDeletionDialog form(nodeCompany(mainWindow(call)), call.Owner);
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TForm18"), [output](THandOverCall &call) {
        MainWindow *window = mainWindow(call);
        const StatementGridView *grid = StatementGridView::find(window);
        StatementExportDialog form(contextCompany(window), grid ? grid->GridMatchedMode : true, analysisContext(), output,
                     call.Owner);
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TCalculateFrm"), [](THandOverCall &call) {
        const MainWindow *window = mainWindow(call);
        TStatementCompany company = currentCompany(window);
        company.Code = call.CorpCode;
        // Opened without owner; its question tells of the stored figures only a user who may view them.
        DerivationDialog form(company, nullptr, !window || window->commandRightHeld(QStringLiteral("N66")));
        form.exec();
    });
    RegisterHandOver(QStringLiteral("TFrm_sum_data"), [output](THandOverCall &call) {
        MainWindow *window = mainWindow(call);
        StatementGridView *grid = window ? StatementGridView::of(window, output) : nullptr;
        DataMergeDialog form(grid ? grid->yearList() : QStringList(), call.Owner);
        if (grid)
            QObject::connect(&form, &DataMergeDialog::gridColumnsChanged, grid, &StatementGridView::setGridColumns);
        form.exec();
    });
}
