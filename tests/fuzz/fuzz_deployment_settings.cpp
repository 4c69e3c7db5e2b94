// The deployment settings (the QUORLAN_* variables) as a launcher may set
// them, any bytes in each: taken within their bounds or refused as an
// AppError, never anything else.
#include "store/app_error.h"
#include "store/deployment_settings.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using quorlan::DeploymentSettings;
    // The variables' values, separated by NUL bytes (which no value can
    // hold); a value left out is a variable not set.
    const QByteArrayList values =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    for (size_t i = 0; i < DeploymentSettings::kVariables.size(); ++i) {
        const char* name = DeploymentSettings::kVariables[i];
        if (static_cast<qsizetype>(i) < values.size())
            qputenv(name, values[static_cast<qsizetype>(i)]);
        else
            qunsetenv(name);
    }
    try {
        const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
        if (settings.BusyTimeoutMs < 0 || settings.BusyTimeoutMs > DeploymentSettings::kLongestBusyTimeoutMs)
            std::abort();
    } catch (const quorlan::AppError& error) {
        if (error.description().isEmpty())
            std::abort();
    }
    return 0;
}
