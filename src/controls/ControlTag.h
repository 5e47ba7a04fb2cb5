#pragma once

#include <QObject>
#include <QVariant>

namespace volda::controls {

// Controls carry the platform's integer tag as the dynamic property "Tag";
// the kit's components skip controls by it (99 on the main window).
inline constexpr char kTagProperty[] = "Tag";

inline int controlTag(const QObject& object)
{
    return object.property(kTagProperty).toInt();
}

inline void setControlTag(QObject& object, int tag)
{
    object.setProperty(kTagProperty, tag);
}

} // namespace volda::controls
