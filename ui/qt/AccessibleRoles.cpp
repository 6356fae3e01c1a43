#include "AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QLabel>

#include <mutex>

namespace {

// Where SetAccessibleRole keeps the role for the factory below.
constexpr char RoleProperty[] = "ntpclockAccessibleRole";

class TRoleAccessible : public QAccessibleWidget {
public:
    TRoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text type) const override
    {
        if (const auto* label = qobject_cast<const QLabel*>(widget()); label && type == QAccessible::Name)
            return label->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* RoleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(RoleProperty) : QVariant();
    return role.isValid() ? new TRoleAccessible(widget, role.value<QAccessible::Role>()) : nullptr;
}

} // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    // Qt asks the factories installed last first, so this one comes before its own.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&RoleFactory); });
    widget->setProperty(RoleProperty, QVariant::fromValue(role));
}

void AnnounceText([[maybe_unused]] QLabel* label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca speaks an announcement from any object; the name change only from the one with
    // the focus, which stays on the button or the edit box.
    QAccessibleAnnouncementEvent announcement(label, label->text());
    QAccessible::updateAccessibility(&announcement);
#endif
}
