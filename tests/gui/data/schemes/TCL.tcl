#!/usr/bin/env tclsh
# checklinks.tcl: fetches a page and lists the links it holds.
package require http 2.9

set timeout 5000
array set seen {}

proc fetch {url {limit 10}} {
    global timeout
    set token [http::geturl $url -timeout $timeout]
    set html [http::data $token]
    http::cleanup $token
    return [string range $html 0 [expr {$limit * 1024}]]
}

proc links {html} {
    set found {}
    foreach {match href} [regexp -all -inline {<a\s+href=([^\s>]+)} $html] {
        if {![info exists ::seen($href)]} {
            lappend found $href
            set ::seen($href) 1
        }
    }
    return $found
}

if {[catch {fetch "http://example.com/\tindex.html"} page]} {
    puts stderr "fetch failed: $page"
    exit 1
}
foreach link [links $page] {
    puts "  ${link}"
}
puts [format "%d links, %.1f kB" [llength [array names seen]] 1.5]

# A window that shows the count
label .count -text "Links: [array size seen]"
pack .count -padx 8 -pady 8
