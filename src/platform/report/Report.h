#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportSettings.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/RowSource.h"

namespace volda::report {

// A banded report with its main data pipeline (optional, not owned) and
// its settings. The caller fills the definition and the pipeline first.
class Report {
public:
    explicit Report(ReportDefinition definition = {}, RowSource* mainPipeline = nullptr)
        : m_definition(std::move(definition)), m_pipeline(mainPipeline) {}

    ReportDefinition& definition() { return m_definition; }
    RowSource* mainPipeline() const { return m_pipeline; }
    void setMainPipeline(RowSource* pipeline) { m_pipeline = pipeline; }
    ReportSettings& settings() { return m_settings; }
    const ReportSettings& settings() const { return m_settings; }

    // Lays the report out; throws ReportError on bad data.
    PageDocument generate() const;
    // Lays the report out and shows it on `viewer`; returns when the viewer
    // closes. With no data and no blank-report setting nothing is shown.
    void print(ReportViewer& viewer) const;

private:
    ReportDefinition m_definition;
    RowSource* m_pipeline = nullptr;
    ReportSettings m_settings;
};

} // namespace volda::report
