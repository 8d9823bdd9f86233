#pragma once
// A one-shot shipper of log records to the remote log index: one POST per record, into the
// index of the record's universal-time day, sent in order by one shipping worker.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "game/diagnostics/elk_data.h"

namespace melorix {

class ShipmentControl;

class ELKAPI {
  public:
    // Takes the records to send and the log index settings of this moment; a positive
    // "ELK_RequestTimeout" becomes the request timeout of every later request.
    explicit ELKAPI(std::vector<ELKData> remote_logs);

    // Hands the records to the shipping workers and returns at once; an empty list sends
    // nothing. The shipper's records move with it.
    void SendAsync();
    // Sends every record in order on the calling thread; a failure goes to the console and the
    // next record is still sent.
    void SendDataAsync();
    // Sends one record (blocking) and writes the outcome to the console.
    void SendData(const ELKData& data);

    // Called before the process exits: waits up to `grace` for pending shipments, then drops
    // the rest with one console line. True when everything was sent.
    static bool WaitForShipments(std::chrono::milliseconds grace = std::chrono::seconds(2));

    const std::vector<ELKData>& Records() const { return _remote_logs; }

    // The log index's answer is read for its status only; a longer one fails the request.
    static constexpr std::size_t kMaxAnswerBytes = std::size_t{64} << 10;

  private:
    void SendAll(const ShipmentControl* control);

    std::vector<ELKData> _remote_logs;
    std::string url_;
    std::string user_;
    std::string password_;
};

// Where a record goes: the base URL, "/app.logs-", its universal-time day, "/logs".
std::string elkIndexUrl(const std::string& baseUrl, const ELKData& data);

}  // namespace melorix
