#include "shell/forms/MostraModalFundo.h"

#include <array>
#include <memory>

#include <QPointer>

#include "shell/forms/TFrmFundo.h"
#include "shell/forms/TFrmFundo2.h"
#include "shell/forms/TFrmFundo3.h"
#include "shell/forms/TFrmFundo4.h"
#include "shell/forms/TFrmFundo5.h"

namespace volda::shell {
namespace {

// One slot per curtain class; touched only on the user-interface thread.
std::array<QPointer<FundoCurtain>, kFundoLevels>& fundoSlots()
{
    static std::array<QPointer<FundoCurtain>, kFundoLevels> s;
    return s;
}

std::unique_ptr<FundoCurtain> createCurtain(int level)
{
    switch (level) {
    case 0: return std::make_unique<TFrmFundo>();
    case 1: return std::make_unique<TFrmFundo2>();
    case 2: return std::make_unique<TFrmFundo3>();
    case 3: return std::make_unique<TFrmFundo4>();
    default: return std::make_unique<TFrmFundo5>();
    }
}

} // namespace

int MostraModalFundo(QDialog& form)
{
    auto& s = fundoSlots();
    int level = 0;
    while (level < kFundoLevels && s[level])
        ++level;
    if (level == kFundoLevels)
        return 0;

    std::unique_ptr<FundoCurtain> curtain = createCurtain(level);
    s[level] = curtain.get();
    curtain->setX(&form);
    struct SlotRelease {
        QPointer<FundoCurtain>& slot;
        ~SlotRelease() { slot = nullptr; }
    } release{s[level]};
    return curtain->exec();
}

QDialog* FundoEmUso(int level)
{
    if (level < 0 || level >= kFundoLevels)
        return nullptr;
    return fundoSlots()[level].data();
}

} // namespace volda::shell
