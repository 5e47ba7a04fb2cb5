#pragma once

#include <vector>

#include <QDate>

namespace volda::shell {

class Tdm;

// Clears the lock dates (TRAVADIARIO, then TRAVA) of every entity that is
// not incorporated, for work that must write TABEMPRESA past them, and puts
// them back when the work ends, however it ends. When clearing fails half
// way, what was already cleared is put back before the error goes on.
//
//   LockDatesGuard travas(dm);      // throws: nothing stays cleared
//   ... update TABEMPRESA ...       // may throw: the destructor restores
//   travas.restore();               // restores now and reports failures
class LockDatesGuard {
public:
    struct Trava {
        int empresa = 0;
        QDate trava;
        QDate travaDiario;
    };

    explicit LockDatesGuard(Tdm& dm);
    // Restores when restore() was not called; failures are swallowed here
    // (a destructor cannot report them).
    ~LockDatesGuard();
    LockDatesGuard(const LockDatesGuard&) = delete;
    LockDatesGuard& operator=(const LockDatesGuard&) = delete;

    // Puts every saved date back (entities gone since are skipped). Tries
    // every entity, then throws the first failure.
    void restore();
    const std::vector<Trava>& snapshot() const { return m_travas; }

private:
    void restoreRows(std::size_t count);

    Tdm& m_dm;
    std::vector<Trava> m_travas;
    bool m_restored = false;
};

} // namespace volda::shell
