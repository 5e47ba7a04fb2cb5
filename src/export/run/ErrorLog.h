#pragma once

#include <unordered_set>
#include <vector>

#include <QString>

namespace volda::exportrun {

// The error log of one run: one row per record that failed a validation.
// At most one row per record kind and identification (compared without
// regard to case, through a hashed index: a refusal may log tens of
// thousands of rows); the first failure recorded is the one kept.
class ErrorLog {
public:
    struct Row {
        QString seq;       // check code, 10
        QString status;    // always "E"
        QString tipo;      // record kind, 60
        QString id;        // record identification, whole (its column widens for a longer one)
        QString erro;      // the error, 256 (1024 in procurement runs)
        QString solucao;   // the remedy (memo)
        QString corrigir() const { return solucao.left(250); }
    };

    explicit ErrorLog(int idWidth = 60, int erroWidth = 256);

    // ADICIONA_ERRO: records the failure unless the pair TIPO;ID is already
    // there. Texts are cleaned of control characters (text::cleanFileText)
    // and cut to their column, but for the identification: two records
    // whose ids differ only past the column are two rows, and the file's
    // column is as wide as the longest id (60, or 500, while all fit).
    // Returns true when a row was added.
    bool add(const QString& seq, const QString& tipo, const QString& id, const QString& erro,
             const QString& solucao);

    void clear()
    {
        m_rows.clear();
        m_keys.clear();
    }
    bool isEmpty() const { return m_rows.empty(); }
    const std::vector<Row>& rows() const { return m_rows; }

    // Writes the log as client-dataset XML (the six stored columns). Returns
    // false with `error` filled when the file cannot be written.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    int m_idWidth;
    int m_erroWidth;
    std::vector<Row> m_rows;
    std::unordered_set<QString> m_keys;   // TIPO;ID of each row, case-folded
};

} // namespace volda::exportrun
