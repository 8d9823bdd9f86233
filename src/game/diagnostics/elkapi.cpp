/*
 * Posts log records one at a time to a log index, on the calling thread or through the shared
 * shipping pool. Settings are captured at construction, then SendAsync moves the whole shipper
 * into a queued job; both routes meet in SendAll, which sends the records in order and reports to
 * the console.
 */
#include "game/diagnostics/elkapi.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/console.h"
#include "game/config/savings.h"
#include "game/diagnostics/api_call.h"
#include "game/diagnostics/shipping_pool.h"

namespace melorix {

std::string elkIndexUrl(const std::string& baseUrl, const ELKData& data) {
    // A record made at 23:30 universal time on 2024-05-02 goes to
    // baseUrl/app.logs-2024-05-02/logs, whatever the local date.
    return baseUrl + "/app.logs-" + utcDayText(data.UTCDateTime()) + "/logs";
}

ELKAPI::ELKAPI(std::vector<ELKData> remote_logs) : _remote_logs(std::move(remote_logs)) {
    // The timeout is shared by all ApiCall requests and is set even for an empty list; zero or
    // less leaves the current one.
    if (const int timeout = Savings::ELK_RequestTimeout(); timeout > 0)
        ApiCall::RequestTimeout(timeout);
    // Read here, on the logging thread, so that workers never touch the remote settings.
    if (!_remote_logs.empty()) {
        url_ = Savings::ElasticURL();
        user_ = Savings::ElasticUser();
        password_ = Savings::ElasticPwd();
    }
}

void ELKAPI::SendAsync() {
    if (_remote_logs.empty())
        return;
    engine::console::plain("kelvo-script: Sending log async");
    try {
        // Counted before the move, which leaves this object without records, so a second SendAsync
        // would send nothing.
        const std::size_t count = _remote_logs.size();
        auto shipper = std::make_shared<ELKAPI>(std::move(*this));
        const bool queued = ShippingPool::Instance().Submit(
            [shipper](const ShipmentControl& control) { shipper->SendAll(&control); });
        if (!queued) {
            engine::console::error("kelvo-script: Log shipping has stopped, dropped " +
                                   std::to_string(count) + " records");
        }
    } catch (const std::exception& failure) {
        engine::console::error(std::string("kelvo-script: ") + failure.what());
    }
}

void ELKAPI::SendDataAsync() {
    SendAll(nullptr);
}

void ELKAPI::SendAll(const ShipmentControl* control) {
    for (const ELKData& record : _remote_logs) {
        // Checked between records, so a request already under way is not interrupted.
        if (control != nullptr && control->cancelled())
            return;
        try {
            SendData(record);
        } catch (const std::exception& failure) {
            if (!ShippingPool::Instance().Quiet())
                engine::console::error(failure.what());
        }
    }
}

void ELKAPI::SendData(const ELKData& data) {
    std::string error;
    // A failed request does not throw, so the line below is written either way and ends with the
    // error text if there is one.
    ApiCall::POST(elkIndexUrl(url_, data), user_, password_, data.ToJson(), nullptr, error,
                  kMaxAnswerBytes);
    if (!ShippingPool::Instance().Quiet())
        engine::console::plain("kelvo-script: POST ELK log " + error);
}

bool ELKAPI::WaitForShipments(std::chrono::milliseconds grace) {
    return ShippingPool::Instance().Drain(grace);
}

}  // namespace melorix
