/// What takes the place of the terms of use while no driver web service is configured.
#pragma once

namespace corvane::BundledNotice {

/// Raise it with any change that users should read: they are then asked again.
inline constexpr char version[] = "1";

/// The user default that holds the accepted version. It is not the key of the service's terms, which accepting this
/// notice says nothing about.
inline constexpr char acceptedVersionKey[] = "VelmoraAcceptedNoticeVersion";

inline constexpr char html[] = R"(<h3>Before you start</h3>
<p>Corvane sets up, drives and looks after thermal label printers. It is provided as it is, without warranty of any
kind. Check the first label from a new printer, or after a change of settings, before you rely on it.</p>
<h4>What it changes on this computer</h4>
<p>It creates print queues for the printers that it finds, and keeps two background programs running for your user
account, so that printing works while its window is closed. Its settings and logs are kept in your home folder,
together with a copy of the last document that you printed.</p>
<h4>What it does on your network</h4>
<p>It searches the local network for printers, and offers your printers to the other computers on that network. You can
turn sharing off for each printer in its settings.</p>
<h4>What it changes on your printers</h4>
<p>Settings, network set-up, resets and firmware that you send to a printer take effect on the printer itself. Keep it
switched on and connected until they have finished.</p>
<h4>What it sends to the printers' maker</h4>
<p>Nothing, unless the addresses of the maker's web services have been entered in Corvane's configuration. With them it
reports crashes, daily use and installed printers, looks for updates and offers Live Diagnostics.</p>)";

}
