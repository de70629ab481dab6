#include "app/CommandLine.h"

namespace j460 {

StartOptions ParseCommandLine(const QStringList& arguments)
{
    StartOptions options;
    for (const QString& argument : arguments) {
        options.destroy |= argument == QStringLiteral("Destroy");
        options.destroyDelete |= argument == QStringLiteral("DestroyDelete");
        options.hide |= argument == QStringLiteral("Hide");
        options.demo |= argument == QStringLiteral("Demo");
        options.simulate |= argument == QStringLiteral("--simulate");
    }
    // The delete request only travels with a close request.
    options.destroyDelete = options.destroyDelete && options.destroy;
    return options;
}

} // namespace j460
