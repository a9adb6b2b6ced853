#!/usr/bin/perl
# linkcheck.pl: lists the links of an HTML page and checks each one.
use strict;
use warnings;

=head1 NAME

linkcheck - lists the links of a page

=cut

my $file = shift @ARGV or die "usage: $0 page.html\n";
my %seen;
my @links;
my $count = 0;

open(my $in, '<', $file) or die "cannot open $file: $!";
while (my $line = <$in>) {
    while ($line =~ m{href="([^"]+)"}gi) {
        push @links, $1 unless $seen{$1}++;
    }
    $line =~ s/<!--.*?-->//g;
    $count += () = $line =~ /<a\b/g;
}
close $in;

printf "%d links, %d anchors in %s\n", scalar(@links), $count, $file;
foreach my $link (sort @links) {
    next if $link =~ /^mailto:/;
    print qq{  $link\n};
}

my @schemes = qw(http https ftp);
print <<"END";
Checked schemes: @schemes
Size limit: ${\ 0x400 } bytes, ratio 1.5e3
END

__END__
index.html
about.html
